#pragma once
#include "platform/SceneObject.h"

class World;
class MainManager;
class ActConfirmationManager;
class ActResultManager;
class StatusManager;
class MiniManager;
class GameInfoManager;
class WhyPanel;

// The parts of the main scene, built by code. Each maker builds its part
// under `parent` and fixes the references it owns.
namespace game_scene {

// A full-screen node with a dim backdrop that keeps taps from what is below.
SceneObject* Modal(SceneObject* parent, const std::string& name, float dim = 0.45f);
// The details of one game (texts, demand and difficulty stars, requirement icons)
// laid out inside `node`, driven by a GameInfoManager on `host`.
GameInfoManager* BuildGameInfo(SceneObject* host, SceneObject* node, bool withIcons);

void BuildActionPanels(SceneObject* canvas, MainManager* mm, ActConfirmationManager* conf);
ActConfirmationManager* BuildConfirmation(SceneObject* canvas);
MiniManager* BuildPerformance(SceneObject* canvas);
// The result panel, and over it the "Why?" panel its subscriber page opens.
ActResultManager* BuildResultPanel(SceneObject* canvas);
WhyPanel* BuildWhyPanel(SceneObject* canvas);
StatusManager* BuildStatusScreen(SceneObject* canvas);

}  // namespace game_scene

// The main scene, "Game".
void BuildGameScene(World& world, bool debug);

#pragma once
#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

class Animator;
class ButtonManager;
class DataMes;
class World;

// Small makers for building scenes by code. Positions are anchored
// positions in canvas units (y up); anchors and pivot default to the centre.
namespace kit {

// The palette of the game.
inline constexpr Color kPrimary = Color::Rgb(108, 107, 208);
inline constexpr Color kLight = Color::Rgb(164, 162, 241);
inline constexpr Color kInk = Color::Rgb(46, 45, 92);
inline constexpr Color kCream = Color::Rgb(255, 247, 236);
inline constexpr Color kPink = Color::Rgb(255, 143, 163);
inline constexpr Color kYellow = Color::Rgb(255, 209, 102);
inline constexpr Color kMint = Color::Rgb(127, 216, 190);
inline constexpr Color kWhite{1, 1, 1, 1};

struct Box {
    Vec2 pos{};
    Vec2 size{100, 40};
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
};
// Common boxes.
Box At(float x, float y, float w, float h);              // centred anchor
Box Top(float x, float y, float w, float h);             // anchored to the parent's top centre
Box Bottom(float x, float y, float w, float h);          // anchored to the parent's bottom centre

SceneObject* Node(SceneObject* parent, const std::string& name, const Box& box);
SceneObject* Fill(SceneObject* parent, const std::string& name);  // fills the parent

Image* AddImage(SceneObject* obj, const std::string& sprite, Color color = kWhite);
Image* AddRect(SceneObject* obj, Color color, float corner = 0);
SceneObject* Sprite(SceneObject* parent, const std::string& name, const std::string& sprite, const Box& box);
// An image driven by an animation state machine (controller from content/anim).
Animator* Animated(SceneObject* parent, const std::string& name, const std::string& firstSprite,
                   const std::string& controller, const Box& box);
SceneObject* Panel(SceneObject* parent, const std::string& name, const Box& box, const std::string& sprite = "ui/panel");
// A panel whose lines stack from the top with `spacing` between them, padded top and bottom.
SceneObject* StackedPanel(SceneObject* parent, const std::string& name, const Box& box, float spacing);

struct TextStyle {
    float size = 18;
    Color color = kInk;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;
};
Label* Text(SceneObject* parent, const std::string& name, const Box& box, const std::string& text,
            const TextStyle& style = {});
// A label that shows message `id`, placeholders resolved.
DataMes* Message(SceneObject* parent, const std::string& name, const Box& box, int id, const TextStyle& style = {});

// A button with a caption (message `captionId`, or none with -1) that calls `handler`.
ButtonManager* Button(SceneObject* parent, const std::string& name, const Box& box, int captionId,
                      std::function<void()> handler, float captionSize = 18);
// A button showing only an icon sprite.
ButtonManager* IconButton(SceneObject* parent, const std::string& name, const Box& box, const std::string& icon,
                          std::function<void()> handler);

// The canvas root of a scene (360 x 640), with its event dispatcher as a child named "EventSystem".
SceneObject* Canvas(World& world, const std::string& name = "Canvas");

}  // namespace kit

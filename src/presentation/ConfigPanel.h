#pragma once

class SceneObject;

// Builds the settings panel (320 x 420 units, centred) under `parent`: the
// heading, the music and effect rows with their down and up buttons, the
// language list, the privacy-policy and more-games buttons and the version
// line. `canvas` is the object whose texts change language with the list.
// The panel carries the ConfigManager and the Infomation behaviours; it is
// returned active, and the scene hides it until the settings button shows it.
SceneObject* BuildConfigPanel(SceneObject* parent, SceneObject* canvas);

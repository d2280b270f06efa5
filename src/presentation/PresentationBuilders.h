#pragma once
#include "presentation/SceneKit.h"

class SceneObject;
class TVManager;
class CircleEffect;
class StarsManager;
class TapEffect;
class StaffManager;

// Builders of the presentation pieces that several scenes share. Each adds its
// objects as the last children of the given parent, so the order of the calls
// is the drawing order; the parent of the full-screen pieces is the canvas.

// The TV set, anchored at the centre of `parent` (a full-screen object) and laid
// out at (0, 15): body 300 x 230, screen 240 x 160 with its animator
// ("tv_screen"), the presenter over the screen ("presenter"), the paged text box
// 320 x 130 below the set (a TalkManager over a typing DataMes), and the title
// group (the title picture above the set, the subtitle on the dark screen).
// Returned inactive; StartTV shows it.
TVManager* BuildTV(SceneObject* parent);

// The circular wipe over the whole canvas: three closing circles and the cover
// with its growing hole. Returned with its object inactive and startMode None;
// build it after everything it has to cover.
CircleEffect* BuildCircleEffect(SceneObject* canvas);

// A field of twinkling stars in `box` of `parent` (by default 320 x 180 around its centre).
// Returned inactive; activating it starts the twinkle, deactivating stops it.
StarsManager* BuildStars(SceneObject* parent, const kit::Box& box = kit::At(0, 0, 320, 180));

// The burst at every touch, over the whole canvas. Returned active.
TapEffect* BuildTapEffect(SceneObject* canvas);

// The staff roll over the whole of `parent`: black backdrop, the line templates
// and the scrolling content ending with the "thanks" picture. Returned inactive;
// the caller activates it, runs Play and hides it again.
StaffManager* BuildStaffRoll(SceneObject* parent);

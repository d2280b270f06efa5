/*
 * Builds scene objects in layers: Node places an object by its Box, and the sprite, panel, label
 * and button makers add components to such a node. Message is a Text whose label a DataMes fills,
 * and Button and IconButton both start from ButtonBase. The makers return the object or component
 * they added, so the caller can adjust it afterwards. Children are added in call order, which is
 * also the drawing order.
 */
#include "presentation/SceneKit.h"

#include "data/DataMes.h"
#include "platform/Animator.h"
#include "platform/World.h"
#include "presentation/ButtonManager.h"
#include "presentation/CameraAspect.h"

namespace kit {

Box At(float x, float y, float w, float h) { return Box{{x, y}, {w, h}, {0.5f, 0.5f}, {0.5f, 0.5f}}; }
// Anchor and pivot share the top edge, so a negative y moves the box down: Top(0, -16, 310, 70)
// spans from 16 to 86 units below the parent's top.
Box Top(float x, float y, float w, float h) { return Box{{x, y}, {w, h}, {0.5f, 1}, {0.5f, 1}}; }
// The mirror of Top: y counts upwards from the parent's bottom edge to the box's own bottom edge.
Box Bottom(float x, float y, float w, float h) { return Box{{x, y}, {w, h}, {0.5f, 0}, {0.5f, 0}}; }

SceneObject* Node(SceneObject* parent, const std::string& name, const Box& box) {
    SceneObject* o = parent->AddChild(name);
    // Both anchors meet in one point, so sizeDelta is the full size and does not grow with the
    // parent.
    o->rect.anchorMin = o->rect.anchorMax = box.anchor;
    o->rect.pivot = box.pivot;
    o->rect.anchoredPosition = box.pos;
    o->rect.sizeDelta = box.size;
    return o;
}

SceneObject* Fill(SceneObject* parent, const std::string& name) {
    SceneObject* o = parent->AddChild(name);
    o->Stretch();
    return o;
}

Image* AddImage(SceneObject* obj, const std::string& sprite, Color color) {
    auto* img = obj->Add<Image>();
    img->sprite = sprite;
    img->color = color;
    return img;
}

// No sprite is set: the image is a plain area of colour, with rounded corners if `corner` is above
// 0.
Image* AddRect(SceneObject* obj, Color color, float corner) {
    auto* img = obj->Add<Image>();
    img->color = color;
    img->cornerRadius = corner;
    return img;
}

SceneObject* Sprite(SceneObject* parent, const std::string& name, const std::string& sprite, const Box& box) {
    SceneObject* o = Node(parent, name, box);
    // Pictures let taps through to what lies behind them. Panel leaves the image's default, so a
    // panel takes the taps itself; a caller who wants a sprite to block them must set the flag
    // again.
    AddImage(o, sprite)->raycastTarget = false;
    return o;
}

Animator* Animated(SceneObject* parent, const std::string& name, const std::string& firstSprite,
                   const std::string& controller, const Box& box) {
    auto* a = Sprite(parent, name, firstSprite, box)->Add<Animator>();
    a->controller = controller;
    return a;
}

SceneObject* Panel(SceneObject* parent, const std::string& name, const Box& box, const std::string& sprite) {
    SceneObject* o = Node(parent, name, box);
    AddImage(o, sprite);
    return o;
}

SceneObject* StackedPanel(SceneObject* parent, const std::string& name, const Box& box, float spacing) {
    SceneObject* p = Panel(parent, name, box);
    auto* stack = p->Add<VerticalStack>();
    stack->spacing = spacing;
    stack->paddingTop = 14;
    stack->paddingBottom = 14;
    return p;
}

Label* Text(SceneObject* parent, const std::string& name, const Box& box, const std::string& text,
            const TextStyle& style) {
    SceneObject* o = Node(parent, name, box);
    auto* l = o->Add<Label>();
    l->SetText(text);
    l->fontSize = style.size;
    // The smallest size may not exceed the font size: 17 gives a minimum of 10, but 8 gives 8.
    l->minFontSize = std::min(style.size, 10.0f);
    l->color = style.color;
    l->align = style.align;
    l->valign = style.valign;
    l->bold = style.bold;
    l->wrap = style.wrap;
    return l;
}

DataMes* Message(SceneObject* parent, const std::string& name, const Box& box, int id, const TextStyle& style) {
    Label* l = Text(parent, name, box, "", style);
    auto* m = l->object()->Add<DataMes>();
    m->textID = id;
    m->mainText = l;
    // Prefill takes no arguments, so the id and the label must be in place before it.
    m->Prefill();
    return m;
}

namespace {
// A light button that turns lilac while a pointer is on it.
ButtonManager* ButtonBase(SceneObject* parent, const std::string& name, const Box& box, std::function<void()> handler) {
    SceneObject* o = Node(parent, name, box);
    AddImage(o, "ui/button_light")->alsoShows = {"ui/button_light_hover"};
    auto* b = o->Add<ButtonManager>();
    b->spriteB = "ui/button_light";
    b->spriteA = "ui/button_light_hover";
    // An empty handler is left out, because calling an empty std::function throws.
    if (handler) b->onClick.push_back(std::move(handler));
    return b;
}
}  // namespace

ButtonManager* Button(SceneObject* parent, const std::string& name, const Box& box, int captionId,
                      std::function<void()> handler, float captionSize) {
    ButtonManager* b = ButtonBase(parent, name, box, std::move(handler));
    SceneObject* o = b->object();
    // A negative id makes a button without a caption, and its `text` is then not set here.
    if (captionId >= 0) {
        TextStyle st;
        st.size = captionSize;
        st.color = ButtonManager::kNormal;
        st.bold = true;
        // The caption keeps 8 units free at each side and 3 above and below: a 160 x 48 button
        // gives it 144 x 42.
        DataMes* m = Message(o, "Text", Box{{0, 0}, {box.size.x - 16, box.size.y - 6}}, captionId, st);
        b->text = m->mainText;
    }
    return b;
}

ButtonManager* IconButton(SceneObject* parent, const std::string& name, const Box& box, const std::string& icon,
                          std::function<void()> handler) {
    ButtonManager* b = ButtonBase(parent, name, box, std::move(handler));
    // The icon is a square, 10 units less than the button's shorter side: 38 on a 48 x 48 button,
    // 5 free all round. Being a Sprite, it leaves the taps to the button.
    float s = std::min(box.size.x, box.size.y) - 10;
    Sprite(b->object(), "Icon", icon, At(0, 0, s, s));
    return b;
}

SceneObject* Canvas(World& world, const std::string& name) {
    SceneObject* c = world.CreateRoot(name);
    c->Stretch();
    // 9 to 16 is the shape of the 360 x 640 canvas.
    auto* cam = c->Add<CameraAspect>();
    cam->x_aspect = 9;
    cam->y_aspect = 16;
    // Every call adds another EventSystem root, so a scene should call Canvas once.
    world.CreateRoot("EventSystem")->Add<EventSystem>();
    return c;
}

}  // namespace kit

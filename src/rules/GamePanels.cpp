/*
 * Builds the action panels, the confirmation dialog and the game details view out of scene nodes,
 * and stores the finished objects in the managers that drive them. A choice on an action panel
 * calls OnOpen on the confirmation with the option's index, and the dialog's Confirm button then
 * calls ActStart. The confirmation has to exist first, because its manager is an argument of
 * BuildActionPanels. Panel and dialog roots, the second stream page and the templates for rows,
 * icons and stars are all left inactive for the managers to use.
 */
#include <functional>

#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/HoshiManager.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "presentation/ButtonManager.h"
#include "presentation/SceneKit.h"
#include "rules/ActConfirmationManager.h"
#include "rules/ActStreamManager.h"
#include "rules/GameInfoManager.h"
#include "rules/GameSceneParts.h"
#include "rules/MainManager.h"

using namespace kit;

namespace game_scene {

// The dim layer is itself the root and the dialog is added as its child, so switching this one
// object shows or hides both. The value of dim replaces the alpha of the ink colour: 0.25 leaves
// the scene behind largely visible.
SceneObject* Modal(SceneObject* parent, const std::string& name, float dim) {
    SceneObject* o = Fill(parent, name);
    Color c = kInk;
    c.a = dim;
    AddRect(o, c);
    return o;
}

namespace {
constexpr float kPanelY = -48;  // panels sit below the top bar
constexpr float kPanelW = 340, kPanelH = 500;

// Returns the full-screen root, not the panel inside it, because the root is what gets switched on
// and off. PanelOf finds the inner panel by its name, so the string "Panel" has to stay the same
// in both functions.
SceneObject* ActionPanel(SceneObject* canvas, const std::string& name, int headingId, float height = kPanelH) {
    SceneObject* root = Modal(canvas, name, 0.25f);
    SceneObject* panel = Panel(root, "Panel", At(0, kPanelY, kPanelW, height));
    Message(panel, "Heading", Top(0, -14, 300, 36), headingId, {20, kInk, HAlign::Center, VAlign::Middle, true});
    return root;
}

// An option button with its name on top and its effect line below.
void OptionButton(SceneObject* panel, const std::string& name, float y, float h, int nameId, int effectId,
                  std::function<void()> handler) {
    ButtonManager* b = Button(panel, name, Top(0, y, 310, h), -1, std::move(handler));
    // With h = 66 the name takes 26 and the effect gets 66 - 26 - 10 = 30. The effect starts 32
    // below the top edge, which leaves 4 free under it.
    float nameH = 26;
    DataMes* n = Message(b->object(), "Name", Top(0, -6, 290, nameH), nameId,
                         {18, ButtonManager::kNormal, HAlign::Center, VAlign::Middle, true});
    // The button was made with caption -1, so its text reference is set to the name label here.
    // The effect line is not handed to the button and has its own fixed colour.
    b->text = n->mainText;
    Message(b->object(), "Effect", Top(0, -6 - nameH, 290, h - nameH - 10), effectId,
            {13, kInk, HAlign::Center, VAlign::Middle});
}

SceneObject* PanelOf(SceneObject* root) { return root->Child("Panel"); }

// The label takes the left 100 units and the stars the rest, so a row 220 wide leaves 120 for
// stars. The manager comes back through out, since the return value is the row.
SceneObject* StarRow(SceneObject* parent, const std::string& name, const Box& box, int labelId, HoshiManager*& out) {
    SceneObject* row = Node(parent, name, box);
    Message(row, "Label", Box{{0, 0}, {100, box.size.y}, {0, 0.5f}, {0, 0.5f}}, labelId,
            {14, kInk, HAlign::Left, VAlign::Middle});
    SceneObject* stars = Node(row, "Stars", Box{{100, 0}, {box.size.x - 100, box.size.y}, {0, 0.5f}, {0, 0.5f}});
    stars->Add<HorizontalStack>()->center = false;
    SceneObject* on = Sprite(row, "On", "ui/star_on", At(0, 0, 20, 20));
    SceneObject* off = Sprite(row, "Off", "ui/star_off", At(0, 0, 20, 20));
    // Both star pictures are models for HoshiManager. They sit beside the stack, not in it, and
    // stay inactive, so they take no place among the stars.
    on->SetActive(false);
    off->SetActive(false);
    out = row->Add<HoshiManager>();
    out->parent = stars;
    out->hoshiIN = on;
    out->hoshiOUT = off;
    return row;
}
}  // namespace

// The manager goes on host while the visible parts go under node, and the two can differ: the
// stream panel uses Page1 and Info. With withIcons false, icon and iconTransform stay unset, which
// GameInfoUpdate accepts.
GameInfoManager* BuildGameInfo(SceneObject* host, SceneObject* node, bool withIcons) {
    auto* info = host->Add<GameInfoManager>();
    auto view = [&](const std::string& name, const Box& box, DataGames::Type type, const TextStyle& st) {
        Label* l = Text(node, name, box, "", st);
        auto* g = l->object()->Add<DataGames>();
        g->type = type;
        g->mainText = l;
        return g;
    };
    info->title = view("Title", Top(0, 0, 300, 32), DataGames::Type::title, {21, kInk, HAlign::Center, VAlign::Middle, true});
    info->sub = view("Sub", Top(0, -32, 300, 24), DataGames::Type::sub, {14, kInk});
    info->genre = view("Genre", Top(0, -56, 300, 22), DataGames::Type::genre, {13, kPrimary});
    HoshiManager* h = nullptr;
    StarRow(node, "Demand", Top(0, -84, 220, 24), 217, h);
    info->demand = h;
    StarRow(node, "Difficulty", Top(0, -110, 220, 24), 218, h);
    info->difficulty = h;
    if (withIcons) {
        Message(node, "Needs", Top(0, -138, 300, 22), 219, {14, kInk});
        SceneObject* icons = Node(node, "Icons", Top(0, -162, 300, 34));
        icons->Add<HorizontalStack>()->spacing = 6;
        // The template is a sibling of Icons because GameInfoUpdate destroys the children of Icons
        // before each refill and would destroy the template with them.
        SceneObject* tmpl = Node(node, "IconTemplate", At(0, 0, 56, 32));
        Animated(tmpl, "Icon", "icon/Mic", "ability_icon", Box{{0, 0}, {30, 30}, {0, 0.5f}, {0, 0.5f}});
        Text(tmpl, "Need", Box{{32, 0}, {26, 30}, {0, 0.5f}, {0, 0.5f}}, "", {15, kInk, HAlign::Left, VAlign::Middle, true});
        tmpl->SetActive(false);
        info->icon = tmpl;
        info->iconTransform = icons;
    }
    return info;
}

void BuildActionPanels(SceneObject* canvas, MainManager* mm, ActConfirmationManager* conf) {
    Ref<ActConfirmationManager> c(conf);
    // open(i) makes the click handler for option i. It captures a Ref instead of the raw pointer,
    // and a click does nothing once get() returns null.
    auto open = [c](int i) {
        return [c, i] {
            if (ActConfirmationManager* p = c.get()) p->OnOpen(i);
        };
    };

    // Stream: the list of owned games, then the chosen game's details.
    SceneObject* stream = ActionPanel(canvas, "ActStream", 215);
    SceneObject* sp = PanelOf(stream);
    auto* asm_ = stream->Add<ActStreamManager>();
    SceneObject* page0 = Fill(sp, "Page0");
    SceneObject* list = Node(page0, "List", Top(0, -56, 320, 430));
    list->Add<ClipRect>();
    auto* scroll = list->Add<ScrollView>();
    SceneObject* content = Node(list, "Content", Top(0, 0, 320, 10));
    content->Add<VerticalStack>()->spacing = 6;
    scroll->content = content;
    // Model for one line of the game list. It belongs to the page and not to Content, so the
    // scrolled stack starts out empty.
    SceneObject* row = Node(page0, "Row", Top(0, 0, 310, 52));
    AddImage(row, "ui/button_light")->alsoShows = {"ui/button_light_hover"};
    auto* rb = row->Add<ButtonManager>();
    rb->spriteB = "ui/button_light";
    rb->spriteA = "ui/button_light_hover";
    Label* title = Text(row, "Title", At(0, 0, 290, 44), "", {18, kInk, HAlign::Center, VAlign::Middle, true});
    auto* tv = title->object()->Add<DataGames>();
    tv->mainText = title;
    row->SetActive(false);
    asm_->titleModel = row;
    asm_->content = content;
    asm_->page0 = page0;

    SceneObject* page1 = Fill(sp, "Page1");
    AddRect(page1, Color{1, 1, 1, 0});
    SceneObject* infoNode = Node(page1, "Info", Top(0, -58, 320, 200));
    BuildGameInfo(page1, infoNode, true);
    Message(page1, "Chance", Top(0, -268, 300, 28), 224, {17, kInk, HAlign::Center, VAlign::Middle, true});
    // The index alone does not tell the panels apart: each of the four has an option that calls
    // OnOpen(0), so the kind of action has to be known to the confirmation by another route.
    Button(page1, "StreamThis", Top(0, -316, 240, 54), 216, open(0), 19);
    Ref<ActStreamManager> sref(asm_);
    Button(page1, "BackToList", Top(0, -380, 200, 46), 208, [sref] {
        if (ActStreamManager* s = sref.get()) s->BackPage1();
    });
    page1->SetActive(false);
    asm_->page1 = page1;

    // Study: six options.
    SceneObject* info = ActionPanel(canvas, "ActInfo", 220);
    // Rows are 72 apart and 66 high. The last one, i = 5, starts at -418 and ends at -484, just
    // inside the panel's 500.
    for (int i = 0; i < 6; ++i)
        OptionButton(PanelOf(info), "Option" + std::to_string(i), -58 - i * 72.0f, 66, 22 + i, 66 + i, open(i));

    // Holiday: play or sleep.
    // Two options: the panel is only as tall as they need.
    SceneObject* holiday = ActionPanel(canvas, "ActHoliday", 221, 300);
    // The second option starts at -180 and ends at -276, which fits the reduced height of 300.
    for (int i = 0; i < 2; ++i)
        OptionButton(PanelOf(holiday), "Option" + std::to_string(i), -70 - i * 110.0f, 96, 32 + i, 269 + i, open(i));

    // Shop: four places.
    SceneObject* shop = ActionPanel(canvas, "ActShop", 222);
    // Name ids 28 to 31 lie between Study's 22 to 27 and Holiday's 32 and 33, so an option added
    // to one panel would take over the next one's texts.
    for (int i = 0; i < 4; ++i)
        OptionButton(PanelOf(shop), "Option" + std::to_string(i), -58 - i * 104.0f, 96, 28 + i, 86 + i, open(i));

    for (SceneObject* p : {stream, info, holiday, shop}) p->SetActive(false);
    mm->actStream = stream;
    mm->actInfo = info;
    mm->actHoliday = holiday;
    mm->actShop = shop;
}

// Ids and empty strings given to the lines here are starting values; conf receives references to
// the lines that change with the chosen action.
ActConfirmationManager* BuildConfirmation(SceneObject* canvas) {
    SceneObject* root = Modal(canvas, "ActConfirmation");
    auto* conf = root->Add<ActConfirmationManager>();
    // The lines stack up and the panel fits them: a line an action does not use leaves no gap.
    SceneObject* p = StackedPanel(root, "Panel", At(0, -20, 320, 340), 6);
    Message(p, "Heading", Top(0, 0, 290, 24), 268, {16, kInk});
    conf->actName = Message(p, "ActName", Top(0, 0, 290, 36), 18, {24, kPrimary, HAlign::Center, VAlign::Middle, true});
    conf->normalName = Message(p, "NormalName", Top(0, 0, 290, 30), 22, {19, kInk, HAlign::Center, VAlign::Middle, true});
    SceneObject* detail = Node(p, "Detail", Top(0, 0, 290, 50));
    conf->actactName = Message(detail, "ActactName", At(0, 0, 290, 50), 66, {14, kInk});
    SceneObject* game = Node(p, "Game", Top(0, 0, 290, 60));
    Label* gl = Text(game, "GameName", At(0, 0, 290, 60), "", {21, kInk, HAlign::Center, VAlign::Middle, true});
    auto* gv = gl->object()->Add<DataGames>();
    gv->mainText = gl;
    conf->gameName = gv;
    SceneObject* need = Node(p, "Need", Top(0, 0, 290, 24));
    Message(need, "Owned", At(0, 0, 290, 24), 264, {14, kPrimary});
    // The whole row is stored, not its message, so that hiding it also removes its height from the
    // stack.
    conf->need = need;
    // The cost line pulses inside a row of its own, so the lines below stay put.
    SceneObject* powerRow = Node(p, "PowerRow", Top(0, 0, 290, 28));
    conf->powerText = Message(powerRow, "Power", At(0, 0, 290, 28), 223, {16, kInk})->mainText;
    Message(p, "Chance", Top(0, 0, 290, 28), 224, {16, kInk});
    SceneObject* buttons = Node(p, "Buttons", Top(0, 0, 290, 62));
    Ref<ActConfirmationManager> c(conf);
    conf->confirm = Button(buttons, "Confirm", At(72, 0, 136, 54), 209, [c] {
        if (ActConfirmationManager* m = c.get()) m->ActStart();
    }, 19);
    Ref<SceneObject> self(root);
    // Cancel only deactivates the root and does not call conf, so work needed on closing cannot
    // count on a call from here.
    Button(buttons, "Cancel", At(-72, 0, 136, 54), 210, [self] {
        if (SceneObject* o = self.get()) o->SetActive(false);
    });
    conf->buttons = buttons;
    root->SetActive(false);
    return conf;
}

}  // namespace game_scene

/*
 * Builds the performance scene, the result panel with its explanation panel, and the status
 * screen. Each builder adds a manager to its root, fills the manager's fields with the labels,
 * pages and row models it works on, and returns it with the root inactive. Texts and ids set here
 * are mostly starting values that the managers can replace. BuildResultPanel creates the
 * explanation panel itself, after its own root, so that panel lies over the result when opened.
 */
#include "ads/AdOverlay.h"
#include "data/DataGames.h"
#include "data/DataMes.h"
#include "data/IconManager.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "presentation/ButtonManager.h"
#include "presentation/SceneKit.h"
#include "rules/ActResultManager.h"
#include "rules/GameSceneParts.h"
#include "rules/MiniManager.h"
#include "rules/CareerChart.h"
#include "rules/StatusManager.h"
#include "rules/WhyPanel.h"

using namespace kit;

namespace game_scene {

namespace {
Animator* Figure(SceneObject* parent, const std::string& name, const Box& box) {
    return Animated(parent, name, "streamer/wait_0", "streamer", box);
}

Animator* AbilityIcon(SceneObject* parent, const std::string& name, const Box& box) {
    return Animated(parent, name, "icon/Mic", "ability_icon", box);
}

// For manager fields that hold a bare Label instead of a DataMes: it gives the label inside the
// message.
Label* ValueLabel(DataMes* m) { return m->mainText.get(); }
}  // namespace

MiniManager* BuildPerformance(SceneObject* canvas) {
    SceneObject* root = Fill(canvas, "Mini");
    AddImage(root, "bg/room");
    auto* mini = root->Add<MiniManager>();
    mini->body = Figure(root, "Body", At(0, -40, 160, 160));
    // The balloon, the ability gain, the power value and the cartridge all share this centre, up
    // and to the right of the streamer. They would cover one another if shown together, and only
    // the root is switched off here, so choosing which to show is left to MiniManager.
    Vec2 overlay{58, 78};
    mini->fukidashi = Animated(root, "Fukidashi", "balloon/Onpu_0", "balloon", At(overlay.x, overlay.y, 64, 64));
    SceneObject* icons = Panel(root, "Icons", At(overlay.x, overlay.y, 120, 60));
    mini->icon = AbilityIcon(icons, "Icon", At(-32, 0, 44, 44));
    mini->value = Text(icons, "Value", At(24, 0, 64, 44), "", {26, kPrimary, HAlign::Center, VAlign::Middle, true});
    mini->icons = icons;
    SceneObject* power = Panel(root, "Power", At(overlay.x, overlay.y, 120, 60));
    Sprite(power, "Icon", "ui/power", At(-32, 0, 32, 32));
    mini->valuePower = Text(power, "Value", At(24, 0, 64, 44), "", {26, kPrimary, HAlign::Center, VAlign::Middle, true});
    mini->power = power;
    mini->cartridge = Sprite(root, "Cartridge", "item/cartridge", At(overlay.x, overlay.y, 64, 80));
    // The banner shows all through the performance: the prompt stays above it.
    DataMes* hint = Message(root, "Hint", Bottom(0, 48, 300, 30), 256, {18, kInk, HAlign::Center, VAlign::Middle, true});
    hint->object()->Add<AboveBanner>()->margin = 14;
    root->SetActive(false);
    return mini;
}

// The lines have a y of 0 because StackedPanel places them one under another; their order here is
// their order on screen, and only their heights need setting.
WhyPanel* BuildWhyPanel(SceneObject* canvas) {
    SceneObject* root = Modal(canvas, "Why");
    auto* why = root->Add<WhyPanel>();
    SceneObject* p = StackedPanel(root, "Panel", At(0, -20, 336, 520), 4);
    Message(p, "Heading", Top(0, 0, 300, 30), 321, {20, kInk, HAlign::Center, VAlign::Middle, true});
    Label* title = Text(p, "Game", Top(0, 0, 300, 26), "", {16, kPrimary, HAlign::Center, VAlign::Middle, true});
    auto* gv = title->object()->Add<DataGames>();
    gv->mainText = title;
    why->game = gv;
    Message(p, "NeedsHeading", Top(0, 0, 300, 20), 219, {13, kInk});
    SceneObject* rows = Node(p, "Needs", Top(0, 0, 300, 10));
    rows->Add<VerticalStack>()->spacing = 0;
    // Model of one requirement row. It stays inactive and outside Needs, so it is not one of the
    // rows listed there.
    SceneObject* model = Node(p, "NeedRow", Top(0, 0, 300, 28));
    auto* im = model->Add<IconManager>();
    im->icon = AbilityIcon(model, "Icon", Box{{8, 0}, {24, 24}, {0, 0.5f}, {0, 0.5f}});
    im->text = Message(model, "Name", Box{{36, 0}, {96, 26}, {0, 0.5f}, {0, 0.5f}}, 50, {14, kInk, HAlign::Left, VAlign::Middle});
    // Anchor and pivot are both on the right edge, so x = -4 is an inset: in a row 300 wide the
    // label covers 128 to 296 and its text ends at the right.
    im->varText = Text(model, "Value", Box{{-4, 0}, {168, 26}, {1, 0.5f}, {1, 0.5f}}, "",
                       {14, kInk, HAlign::Right, VAlign::Middle, true, false});
    model->SetActive(false);
    why->needRows = rows;
    why->needModel = model;
    auto line = [&](const std::string& name, float h, float size, bool bold = false) {
        return Text(p, name, Top(0, 0, 304, h), "", {size, kInk, HAlign::Center, VAlign::Middle, bold});
    };
    why->chance = line("Chance", 40, 14, true);
    why->draw = line("Draw", 40, 14);
    why->demand = line("Demand", 40, 14);
    why->difficulty = line("Difficulty", 22, 14);
    why->growth = line("Growth", 40, 14);
    why->bonus = line("Bonus", 22, 14);
    why->total = line("Total", 30, 18, true);
    Ref<SceneObject> self(root);
    SceneObject* row = Node(p, "Buttons", Top(0, 0, 300, 54));
    // Closing hides the root and keeps the panel, so the Why button can open it again as often as
    // needed.
    ButtonManager* close = Button(row, "Close", At(0, -2, 160, 46), 262, [self] {
        if (SceneObject* o = self.get()) o->SetActive(false);
    });
    // The BackButton of the top layer carries the same flag, so two buttons can have it while this
    // panel is open.
    close->backKey = true;
    root->SetActive(false);
    return why;
}

ActResultManager* BuildResultPanel(SceneObject* canvas) {
    SceneObject* root = Modal(canvas, "ActResult", 0.25f);
    auto* r = root->Add<ActResultManager>();
    SceneObject* p = Panel(root, "Panel", At(0, -48, 340, 500));
    r->topText = Message(p, "TopText", Top(0, -14, 300, 36), 97, {22, kInk, HAlign::Center, VAlign::Middle, true});
    r->body = Figure(p, "Body", Top(0, -52, 116, 116));
    // Power is right-aligned and ends at x = 30, and PowerVar is left-aligned and starts at x =
    // 35. The two read as one line whatever the length of their texts, so moving one means moving
    // the other.
    r->power = Message(p, "Power", Top(-50, -172, 160, 30), 225, {18, kInk, HAlign::Right, VAlign::Middle, true});
    DataMes* pv = Message(p, "PowerVar", Top(80, -172, 90, 30), 226, {20, kInk, HAlign::Left, VAlign::Middle, true});
    r->powerVar = ValueLabel(pv);

    // Status, ShopTrue, ShopFalse and Stream each fill this same area, so no more than one of them
    // should be active at a time.
    SceneObject* pages = Node(p, "Pages", Top(0, -208, 320, 220));
    // Ability rows
    SceneObject* status = Fill(pages, "Status");
    SceneObject* rows = Node(status, "Rows", Top(0, 0, 300, 10));
    rows->Add<VerticalStack>()->spacing = 2;
    // The row model is kept next to Rows, not in it; ActResultManager gets the model and the
    // target separately as statusModel and statusTransform.
    SceneObject* model = Node(status, "Row", Top(0, 0, 280, 34));
    auto* im = model->Add<IconManager>();
    im->icon = AbilityIcon(model, "Icon", Box{{10, 0}, {30, 30}, {0, 0.5f}, {0, 0.5f}});
    im->text = Message(model, "Name", Box{{48, 0}, {150, 30}, {0, 0.5f}, {0, 0.5f}}, 50,
                       {17, kInk, HAlign::Left, VAlign::Middle});
    im->varText = Text(model, "Var", Box{{-10, 0}, {80, 30}, {1, 0.5f}, {1, 0.5f}}, "",
                       {19, kInk, HAlign::Right, VAlign::Middle, true});
    model->SetActive(false);
    r->status = status;
    r->statusModel = model;
    r->statusTransform = rows;
    // Shop pages
    SceneObject* shopTrue = Fill(pages, "ShopTrue");
    Message(shopTrue, "Heading", Top(0, 0, 300, 26), 252, {16, kPrimary, HAlign::Center, VAlign::Middle, true});
    SceneObject* info = Node(shopTrue, "Info", Top(0, -28, 320, 140));
    // The returned manager is not stored. It sits on ShopTrue itself, so it can be reached from
    // r->shopTrue. Without icons the view ends with the two star rows.
    BuildGameInfo(shopTrue, info, false);
    r->shopTrue = shopTrue;
    SceneObject* shopFalse = Fill(pages, "ShopFalse");
    Message(shopFalse, "Text", At(0, 20, 300, 120), 251, {17, kInk});
    r->shopFalse = shopFalse;
    // Subscriber page
    SceneObject* stream = Fill(pages, "Stream");
    Sprite(stream, "Icon", "ui/subs", Top(0, -4, 36, 36));
    Message(stream, "Heading", Top(0, -44, 300, 28), 267, {17, kInk});
    r->streamVar = ValueLabel(Message(stream, "Var", Top(0, -80, 300, 50), 227, {30, kInk, HAlign::Center, VAlign::Middle, true}));
    r->streamTotal = ValueLabel(Message(stream, "Total", Top(0, -136, 300, 36), 228, {20, kInk}));
    r->stream = stream;
    // Why the stream went as it did, in the game's own numbers.
    WhyPanel* why = BuildWhyPanel(canvas);
    Ref<SceneObject> whyRoot(why->object());
    Button(stream, "Why", Top(0, -178, 150, 40), 335, [whyRoot] {
        if (SceneObject* o = whyRoot.get()) o->SetActive(true);
    }, 17);
    // All four pages start hidden, so the panel has an empty middle until a page is chosen.
    for (SceneObject* o : {status, shopTrue, shopFalse, stream}) o->SetActive(false);

    Ref<ActResultManager> self(r);
    // NextPage and NextDay occupy the same place at the bottom, so only one should be active at a
    // time. The first moves on to the subscriber page through SetStream, the second leaves through
    // OnNextDay. Their objects are stored, not their ButtonManagers, since showing and hiding
    // works on the object.
    r->buttonNextPage = Button(p, "NextPage", Bottom(0, 16, 220, 54), 211, [self] {
        if (ActResultManager* m = self.get()) m->SetStream();
    }, 20)->object();
    r->buttonNextDay = Button(p, "NextDay", Bottom(0, 16, 220, 54), 212, [self] {
        if (ActResultManager* m = self.get()) m->OnNextDay();
    }, 20)->object();
    root->SetActive(false);
    return r;
}

StatusManager* BuildStatusScreen(SceneObject* canvas) {
    SceneObject* root = Modal(canvas, "Status");
    auto* s = root->Add<StatusManager>();
    SceneObject* p = Panel(root, "Panel", At(0, -40, 340, 540));
    s->today = Message(p, "Today", Top(0, -12, 300, 30), 229, {20, kInk, HAlign::Center, VAlign::Middle, true});
    s->mainText = Message(p, "MainText", Top(0, -42, 300, 48), 230, {14, kInk});
    Message(p, "AbilitiesHeading", Top(0, -92, 300, 22), 234, {15, kPrimary, HAlign::Center, VAlign::Middle, true});
    // kNames and values are parallel: entry i gives a cell's name message and the field that
    // receives its value label. Entry 0 pairs message 50 with param_CHA, and entry 5 pairs 49 with
    // param_INT. Reordering one array without the other would put values under the wrong names.
    static const int kNames[6] = {50, 51, 52, 53, 54, 49};
    Ref<Label>* values[6] = {&s->param_CHA, &s->param_ACT, &s->param_OBS, &s->param_TEC, &s->param_RES, &s->param_INT};
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows, using integer division for the row. For i = 4 the column is
        // 1 and the row 1, which gives x = 0 and y = -148.
        float x = -106 + (i % 3) * 106.0f, y = -116 - (i / 3) * 32.0f;
        SceneObject* cell = Node(p, "Ability" + std::to_string(i), Top(x, y, 102, 30));
        // The backing is only decoration, so it is taken out of hit testing.
        AddRect(cell, Color{1, 1, 1, 0.6f}, 8)->raycastTarget = false;
        Message(cell, "Name", Box{{4, 0}, {64, 28}, {0, 0.5f}, {0, 0.5f}}, kNames[i], {13, kInk, HAlign::Left, VAlign::Middle});
        *values[i] = Text(cell, "Value", Box{{-4, 0}, {40, 28}, {1, 0.5f}, {1, 0.5f}}, "0",
                          {16, kInk, HAlign::Right, VAlign::Middle, true});
    }
    s->leftText = Message(p, "LeftText", Top(0, -184, 300, 22), 12, {14, kInk});
    s->leftUnit = Message(p, "LeftUnit", Top(0, -206, 300, 22), 14, {14, kInk});

    // The career chart: subscribers by day against the goal chain.
    Message(p, "ChartHeading", Box{{16, -232}, {130, 20}, {0, 1}, {0, 1}}, 340,
            {14, kPrimary, HAlign::Left, VAlign::Middle, true});
    Message(p, "ChartLegend", Box{{-14, -232}, {180, 20}, {1, 1}, {1, 1}}, 342, {10, kInk, HAlign::Right, VAlign::Middle});
    SceneObject* chart = Node(p, "Chart", Top(0, -254, 310, 150));
    AddRect(chart, Color{1, 1, 1, 0.5f}, 10)->raycastTarget = false;
    auto* cc = chart->Add<CareerChart>();
    // Anchored at the lower left, the plot leaves margins within the 310 by 150 chart: 46 on the
    // left, 18 below, 12 on the right and 8 above.
    cc->plot = Node(chart, "Plot", Box{{46, 18}, {252, 124}, {0, 0}, {0, 0}});
    SceneObject* seg = Node(chart, "Segment", At(0, 0, 2, 2));
    AddRect(seg, kWhite)->raycastTarget = false;
    SceneObject* dot = Node(chart, "Dot", At(0, 0, 6, 6));
    AddRect(dot, kWhite, 4.5f)->raycastTarget = false;
    SceneObject* lab = Text(chart, "Label", At(0, 0, 40, 14), "", {9, kInk, HAlign::Center, VAlign::Middle, false, false})->object();
    // CareerChart gets these three as models for what it draws. They are siblings of Plot, so the
    // plot itself starts out empty.
    for (SceneObject* t : {seg, dot, lab}) t->SetActive(false);
    cc->segment = seg;
    cc->dot = dot;
    cc->label = lab;
    s->chart = cc;

    Message(p, "HistoryHeading", Top(0, -410, 300, 22), 233, {15, kPrimary, HAlign::Center, VAlign::Middle, true});
    // The list shows a window 92 high onto Content: ClipRect cuts off what lies outside and
    // ScrollView moves Content. With rows of 28 and a spacing of 2, about three are visible at
    // once.
    SceneObject* list = Node(p, "History", Top(0, -434, 310, 92));
    list->Add<ClipRect>();
    AddRect(list, Color{1, 1, 1, 0.5f}, 10);
    auto* scroll = list->Add<ScrollView>();
    SceneObject* content = Node(list, "Content", Top(0, 0, 300, 10));
    content->Add<VerticalStack>()->spacing = 2;
    scroll->content = content;
    // Model of one history line, kept on the panel outside the scrolled content. Its three columns
    // are the day on the left, the title from x = 76 to 216, and the value against the right edge.
    SceneObject* row = Node(p, "Row", Top(0, 0, 300, 28));
    auto* h = row->Add<HistoryStream>();
    h->day = Message(row, "Day", Box{{4, 0}, {70, 26}, {0, 0.5f}, {0, 0.5f}}, 231, {13, kInk, HAlign::Left, VAlign::Middle});
    Label* title = Text(row, "Title", Box{{76, 0}, {140, 26}, {0, 0.5f}, {0, 0.5f}}, "",
                        {13, kInk, HAlign::Left, VAlign::Middle, true, false});
    auto* tv = title->object()->Add<DataGames>();
    tv->mainText = title;
    h->title = tv;
    h->var = Message(row, "Var", Box{{-4, 0}, {80, 26}, {1, 0.5f}, {1, 0.5f}}, 232, {13, kInk, HAlign::Right, VAlign::Middle, true});
    row->SetActive(false);
    s->historyTransform = content;
    // The component is stored here instead of the row's object, because it holds the day, title
    // and value references that each line needs filled.
    s->historyModel = h;
    root->SetActive(false);
    return s;
}

}  // namespace game_scene

#include "presentation/PresentationBuilders.h"

#include "data/DataMes.h"
#include "platform/Animator.h"
#include "platform/Ui.h"
#include "presentation/CircleEffect.h"
#include "presentation/SceneKit.h"
#include "presentation/StaffManager.h"
#include "presentation/StarsManager.h"
#include "presentation/TVManager.h"
#include "presentation/TalkManager.h"
#include "presentation/TapEffect.h"

using namespace kit;

namespace {

// A circle 1040 units across: at the wipe's final scale of 0.72 it is 749
// across, more than the 734 of the canvas diagonal, so it covers every corner.
constexpr float kCircle = 1040;
}  // namespace

TVManager* BuildTV(SceneObject* parent) {
    SceneObject* tvObj = Node(parent, "TV", At(0, 15, 300, 230));
    // The set is a child of its own, so that a scene can put a backdrop behind it.
    AddImage(Node(tvObj, "Set", At(0, 0, 300, 230)), "tv/body");  // blocks taps on the set itself

    // The screen window of the body art is 240 x 160, 5 units above its centre.
    Animator* screenAnim = Animated(tvObj, "Screen", "tv/screen_start_0", "tv_screen", At(0, 5, 240, 160));
    screenAnim->object()->SetActive(false);

    // The presenter stands on the screen's lower edge.
    Animator* manAnim = Animated(tvObj, "Presenter", "presenter/talk_0", "presenter", At(0, -3, 116, 145));
    manAnim->object()->SetActive(false);

    // The title group: the title picture above the set, the subtitle on the dark screen.
    SceneObject* titles = Node(tvObj, "Titles", At(0, 0, 300, 230));
    SceneObject* titleObj = Sprite(titles, "Title", "title/title_e", At(0, 200, 300, 141));
    titleObj->Get<Image>()->preserveAspect = true;
    TextStyle sub;
    sub.size = 17;
    sub.color = kCream;
    sub.bold = true;
    Message(titles, "Subtitle", At(0, 5, 220, 60), 259, sub);
    titles->SetActive(false);

    // The paged text box below the set; the whole box takes the tap.
    SceneObject* box = Panel(tvObj, "TalkBox", At(0, -190, 320, 130));
    TextStyle st;
    st.size = 17;
    st.align = HAlign::Left;
    st.valign = VAlign::Top;
    DataMes* mes = Message(box, "Text", At(0, 0, 292, 106), 90, st);
    mes->isPPP = true;
    auto* talk = box->Add<TalkManager>();
    talk->text = mes->mainText;
    talk->dataMes = mes;
    TextStyle mark;
    mark.size = 14;
    mark.color = kPrimary;
    Box corner{{-12, 8}, {20, 18}, {1, 0}, {1, 0}};
    talk->nextMark = Text(box, "NextMark", corner, "▼", mark)->object();
    talk->lastMark = Text(box, "LastMark", corner, "■", mark)->object();
    talk->nextMark->SetActive(false);
    talk->lastMark->SetActive(false);
    box->SetActive(false);

    auto* tv = tvObj->Add<TVManager>();
    tv->screen = screenAnim;
    tv->man = manAnim;
    tv->talk = talk;
    tv->title = titleObj;
    tv->titles = titles;
    tvObj->SetActive(false);
    return tv;
}

CircleEffect* BuildCircleEffect(SceneObject* canvas) {
    SceneObject* root = Fill(canvas, "CircleEffect");
    auto* effect = root->Add<CircleEffect>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* c = Sprite(root, "Circle" + std::to_string(i), "fx/circle", At(0, 0, kCircle, kCircle));
        Image* img = c->Get<Image>();
        img->raycastTarget = true;  // a closing screen takes no taps
        // The last circle is the colour of the covered screen; the first two get random colours.
        img->color = i == 2 ? kInk : kWhite;
        c->rect.localScale = {0, 0, 0};
        c->SetActive(false);
        effect->circleObjs[static_cast<size_t>(i)] = c;
    }
    SceneObject* cover = Fill(root, "Cover");
    AddRect(cover, kInk);
    SceneObject* hole = Sprite(cover, "Hole", "fx/circle", At(0, 0, kCircle, kCircle));
    hole->Get<Image>()->color = {1, 1, 1, 0};  // only its shape counts
    hole->rect.localScale = {0, 0, 0};
    cover->Add<HoleMask>()->hole = hole;
    cover->SetActive(false);
    effect->circleInObj = cover;
    effect->circleUnmaskObj = hole;
    root->SetActive(false);
    return effect;
}

StarsManager* BuildStars(SceneObject* parent, const kit::Box& box) {
    SceneObject* field = Node(parent, "Stars", box);
    auto* stars = field->Add<StarsManager>();
    SceneObject* star = Animated(field, "Star", "fx/star_0", "star", At(0, 0, 24, 24))->object();
    star->SetActive(false);
    stars->star = star;
    field->SetActive(false);
    return stars;
}

TapEffect* BuildTapEffect(SceneObject* canvas) {
    SceneObject* layer = Fill(canvas, "TapEffect");
    auto* tap = layer->Add<TapEffect>();
    SceneObject* burst = Node(layer, "Burst", At(0, 0, 0, 0));
    auto* p = burst->Add<ParticleBurst>();
    p->sprite = "fx/spark";
    p->color = kYellow;
    burst->SetActive(false);
    tap->parent = layer;
    tap->effect = burst;
    return tap;
}

StaffManager* BuildStaffRoll(SceneObject* parent) {
    SceneObject* root = Fill(parent, "StaffRoll");
    root->Add<FadeGroup>()->alpha = 0;
    auto* staff = root->Add<StaffManager>();

    SceneObject* black = Fill(root, "Black");
    staff->black = AddRect(black, {0, 0, 0, 0});

    TextStyle bigStyle;
    bigStyle.size = 22;
    bigStyle.bold = true;
    bigStyle.color = kYellow;
    SceneObject* big = Node(root, "Big", At(0, 0, 320, 44));
    Text(big, "Text", Box{{0, -4}, {320, 34}}, "", bigStyle);
    big->SetActive(false);

    TextStyle smallStyle;
    smallStyle.size = 17;
    smallStyle.color = kCream;
    SceneObject* small = Node(root, "Small", At(0, 0, 320, 28));
    Text(small, "Text", Box{{0, 0}, {320, 28}}, "", smallStyle);
    small->SetActive(false);

    // The content starts just below the screen; the space after the last
    // picture lets it come to rest in the middle of the screen.
    SceneObject* content = Node(root, "Content", Box{{0, 0}, {320, 0}, {0.5f, 0}, {0.5f, 1}});
    auto* stack = content->Add<VerticalStack>();
    stack->spacing = 6;
    stack->paddingBottom = 240;
    SceneObject* thanks = Sprite(content, "Thanks", "screen/thanks", At(0, 0, 240, 160));

    staff->big = big;
    staff->small = small;
    staff->staffTransform = content;
    staff->endImage = thanks;
    root->SetActive(false);
    return staff;
}

#include "platform/Ui.h"
#include "presentation/PresentationBuilders.h"
#include "presentation/SceneKit.h"
#include "presentation/StaffManager.h"
#include "presentation_support.h"

namespace {

Seq Track(Seq inner, bool* done) {
    co_await inner;
    *done = true;
}

struct StaffTest : pres::SceneTest {
    StaffManager* staff = nullptr;
    bool done = false;

    void Build(const std::string& staffCsv, const std::string& scrollSeconds) {
        Override("CSV/staff", staffCsv);
        Override("CSV/param", "; a small table for the roll\n160," + scrollSeconds + ",scroll time\n");
        DataParam::ResetForTests();
        Load("T", [&](World& w) { staff = BuildStaffRoll(kit::Canvas(w)); });
        staff->object()->SetActive(true);
        staff->object()->StartSequence(Track(staff->Play(), &done));
    }
    SceneObject* content() const { return staff->staffTransform.get(); }
    // The credit lines, in order (every child of the content but the closing image).
    std::vector<SceneObject*> Lines() const {
        std::vector<SceneObject*> out;
        for (auto& c : content()->children())
            if (c.get() != staff->endImage.get()) out.push_back(c.get());
        return out;
    }
    // Runs to the frame in which the scroll starts (4 s of waits and the frame
    // of the layout) and returns the content's height and position then.
    void ToScroll(float& h, float& y) {
        RunFor(4 + 0.5 * pres::kDt - Time::time);
        h = content()->Size().y;
        y = content()->rect.anchoredPosition.y;
    }
};

TEST_F(StaffTest, CommentsOnlyRollTheClosingImageByTheContentsHeight) {
    Build("; nothing but comments\n;1,a,b\n", "12.9");
    RunFor(1);
    EXPECT_NEAR(staff->object()->Get<FadeGroup>()->alpha, 1, 1e-4);
    EXPECT_EQ(staff->black->color.a, 0);
    float h = 0, y0 = 0;
    ToScroll(h, y0);
    EXPECT_EQ(staff->black->color.a, 1);
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(content()->children().size(), 1u);
    EXPECT_GT(h, staff->endImage->Size().y);  // the picture and the room after it

    // 12.9 s of parameter scroll 12 s; then 3 s more.
    RunFor(12 - 3 * pres::kDt);
    EXPECT_LT(content()->rect.anchoredPosition.y, y0 + h);
    RunFor(4 * pres::kDt);
    EXPECT_FLOAT_EQ(content()->rect.anchoredPosition.y, y0 + h);
    RunFor(3 - 3 * pres::kDt);
    EXPECT_FALSE(done);
    RunFor(3 * pres::kDt);
    EXPECT_TRUE(done);
}

TEST_F(StaffTest, EnglishLinesTakeTheThirdColumnInTheirRowsStyle) {
    LocalizeManager::isLoad = true;
    LocalizeManager::systemLanguage_ = 10;
    Build("; style,ja,en\n0,見出し,Heading\n1,名前,Name\n1,名前だけ,\n,dropped,row\n0,二つ目,Second\n", "2");
    float h = 0, y0 = 0;
    ToScroll(h, y0);
    std::vector<SceneObject*> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    const char* texts[] = {"Heading", "Name", "", "Second"};
    const char* kinds[] = {"Big", "Small", "Small", "Big"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->GetInChildren<Label>()->text(), texts[i]);
        EXPECT_EQ(lines[i]->name, kinds[i]);
        EXPECT_TRUE(lines[i]->activeSelf());
    }
    // The closing image comes last, and the height counts every line.
    EXPECT_EQ(content()->children().back().get(), staff->endImage.get());
    float sum = 0;
    for (auto& c : content()->children()) sum += c->Size().y;
    EXPECT_GT(h, sum);
    RunFor(2 + 3 + 2 * pres::kDt);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(content()->rect.anchoredPosition.y, y0 + h);
}

}  // namespace

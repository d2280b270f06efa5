#pragma once
#include "platform/SceneObject.h"
#include "platform/Ui.h"

// The staff roll after the final goal: the lines of "CSV/staff" in the current
// language, followed by the closing image, scroll up once by their own height.
// Its object carries a FadeGroup that fades the whole roll in.
class StaffManager : public BehaviourOf<StaffManager> {
public:
    Ref<Image> black;               // full-screen backdrop, faded in before the lines appear
    Ref<SceneObject> big;           // template of a heading line (a Label among its children)
    Ref<SceneObject> small;         // template of a name line
    Ref<SceneObject> staffTransform;  // the scrolling content; its height follows its children
    Ref<SceneObject> endImage;      // the image that ends the roll, a child of the content

    // Rolls the credits once; the caller activates the object before and hides it after.
    Seq Play();

    void RemapRefs(const RefMap& m) override {
        m(black);
        m(big);
        m(small);
        m(staffTransform);
        m(endImage);
    }
};

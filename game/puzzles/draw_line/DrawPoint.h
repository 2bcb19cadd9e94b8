#pragma once
// One dot of the one-stroke figure, with the dots a stroke may go on to from it and its mark: black
// while it is the current dot, red while it is offered as a next one.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class DrawPoint : public eng::Component {
  public:
    // A move from this dot to b is allowed when b is listed here.
    std::vector<eng::Ref<DrawPoint>> LIST_NEIBOUTH;
    eng::Ref<eng::GameObject> thisTran;
    int iUsed = 0;
    eng::Ref<eng::GameObject> objRed;
    bool isShowingNeibouth = false;

    eng::Vec2 POS() const;
    bool isNeibouth(const DrawPoint* dot) const;
    void ShowMe(bool act);
    void ShowRedMark(bool act);
    void ShowNeibouth(bool show);

  protected:
    void Start() override;
};

// The drop-down list of a DROP combo: a popup frame over the host widget with one row per
// visible item and, when there are more items than rows, a scroll strip with a thumb.
#pragma once

#include "skin/tc_gui_list_colors.h"

#include <QFont>
#include <QFrame>
#include <QStringList>

class tcGuiCombo;
class tcGuiImage;

struct tsComboPopupParams
{
    int x = 0, y = 0; // host pixels
    int width = 0;
    int row_h = 1;
    int rows = 1;
    QStringList items;
    int selected = 0;
    int strip_w = 0; // not scaled
    QFont font;
    tsGuiListColors colors;
    tcGuiImage* arrow = nullptr;
};

class tcComboPopup : public QFrame
{
public:
    tcComboPopup(tcGuiCombo* combo, QWidget* host);

    // Takes the parameters of one opening and shows the list.
    void open(const tsComboPopupParams& params);

    tcGuiCombo* combo;
    tsComboPopupParams p;
    int chosen = 0;
    int hot_row = 0; // item under the pointer
    int first = 0;   // first visible item
    bool scrolls = false;
    bool dragging = false;
    int last_y = 0;
    int thumb_pos = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_strip(int px) const { return scrolls && px >= p.width - p.strip_w; }
    int row_at(int py) const { return py / p.row_h + first; }
};

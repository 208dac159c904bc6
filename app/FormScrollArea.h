#pragma once
#include <QScrollArea>

// The frame's client area around the control panel: the form keeps its own
// size and scrolls in both directions when the frame is smaller than it, as
// a form view does; a larger frame shows it whole at the top-left corner.
class FormScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // Takes pForm as the widget it shows.
    explicit FormScrollArea(QWidget* pForm, QWidget* pParent = nullptr);

    // The whole form without scroll bars (QScrollArea's own hint stops at a
    // size fit for documents, well below the form's).
    QSize sizeHint() const override;

    // The client size, at most room, that shows as much of the form as room
    // allows: the whole form where it fits; where a side is cut, that side
    // scrolls and its scroll bar takes its width from the other side.
    QSize FittingClientSize(const QSize& room) const;
};

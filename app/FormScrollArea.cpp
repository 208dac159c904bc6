#include "FormScrollArea.h"

#include <QStyle>

FormScrollArea::FormScrollArea(QWidget* pForm, QWidget* pParent) : QScrollArea(pParent)
{
    // No frame of its own, so that a frame that holds the whole form shows
    // it pixel for pixel as a plain client area would.
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(pForm);
    // The tab chain runs through the form's controls alone, as the template
    // orders it; a control reached by the keyboard is scrolled into view.
    setFocusPolicy(Qt::NoFocus);
}

QSize FormScrollArea::sizeHint() const
{
    const QWidget* pForm = widget();
    if (pForm == nullptr)
        return QScrollArea::sizeHint();
    const QMargins margins = contentsMargins();
    return pForm->size() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FormScrollArea::FittingClientSize(const QSize& room) const
{
    const QSize form = widget() != nullptr ? widget()->size() : QSize(0, 0);
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool bScrollsDown = room.height() < form.height();
    bool bScrollsAcross = room.width() < form.width();
    // One side's scroll bar may cut the other side too.
    bScrollsAcross = bScrollsAcross || (bScrollsDown && room.width() < form.width() + nBar);
    bScrollsDown = bScrollsDown || (bScrollsAcross && room.height() < form.height() + nBar);
    const QSize needed = form + QSize(bScrollsDown ? nBar : 0, bScrollsAcross ? nBar : 0);
    return needed.boundedTo(room);
}

#include "FormLayout.h"

#include <QStringList>

namespace {

// Grows an outer rectangle, from its top-left corner, until its client area
// is at least minClient.
QRect GrownToClient(QRect outer, QSize minClient)
{
    const QSize minOuter = minClient + QSize(2 * FormLayout::BORDER, 2 * FormLayout::BORDER);
    outer.setSize(outer.size().expandedTo(minOuter));
    return outer;
}

} // namespace

int FormLayout::MapX(int nUnits) { return (nUnits * BASE_UNIT_X + 2) / 4; }

int FormLayout::MapY(int nUnits) { return (nUnits * BASE_UNIT_Y + 4) / 8; }

QRect FormLayout::MapDialogRect(const DialogRect& rect)
{
    const int left = MapX(rect.x);
    const int top = MapY(rect.y);
    const int right = MapX(rect.x + rect.cx);
    const int bottom = MapY(rect.y + rect.cy);
    return QRect(left, top, right - left, bottom - top);
}

QFont FormLayout::DialogFont()
{
    // Metric twins of the Windows dialog fonts first; the 11-pixel height is
    // what an 8-point font has at 96 dpi, whatever the screen's dpi, because
    // the form's geometry is fixed in pixels.
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Tahoma")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

FormLayout::FormLayout(const DialogRect& form, const DialogRect& world, const DialogRect& diagram, QSize worldMinClient,
                       QSize diagramMinClient)
    : m_worldUnits(world)
{
    const QRect mappedWorld = MapDialogRect(world);
    m_world = GrownToClient(mappedWorld, worldMinClient);
    m_shift = QPoint(m_world.width() - mappedWorld.width(), m_world.height() - mappedWorld.height());

    const QRect shiftedDiagram = Shifted(diagram);
    m_diagram = GrownToClient(shiftedDiagram, diagramMinClient);

    const QRect mappedForm = MapDialogRect(form);
    const int diagramGrowth = m_diagram.height() - shiftedDiagram.height();
    m_formSize = QSize(mappedForm.width() + m_shift.x(), mappedForm.height() + m_shift.y() + diagramGrowth)
                     .expandedTo(QSize(m_diagram.right() + 1, m_diagram.bottom() + 1));
}

QRect FormLayout::Place(const DialogRect& control) const { return Shifted(control); }

QRect FormLayout::ClientArea(const QRect& outer) { return outer.adjusted(BORDER, BORDER, -BORDER, -BORDER); }

QRect FormLayout::Shifted(const DialogRect& control) const
{
    QRect rect = MapDialogRect(control);
    const int worldRight = m_worldUnits.x + m_worldUnits.cx;
    const int worldBottom = m_worldUnits.y + m_worldUnits.cy;
    if (control.x >= worldRight)
        rect.translate(m_shift.x(), 0);
    else if (control.x + control.cx > worldRight)
        rect.setWidth(rect.width() + m_shift.x()); // a strip under both columns widens with them
    if (control.y >= worldBottom)
        rect.translate(0, m_shift.y());
    else if (control.y + control.cy > worldBottom)
        rect.setHeight(rect.height() + m_shift.y());
    return rect;
}

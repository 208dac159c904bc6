#pragma once
#include <QFont>
#include <QRect>
#include <QSize>

// A rectangle of the form template, in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// Turns the form's dialog units into pixels for the dialog font whose base
// units are 6 x 13 (an 8-point dialog font at 96 dpi), and makes room for
// the world display and the diagram: the field is 640 x 480 and the diagram
// draws up to 640 x 220, whatever the template's units give. Whatever lies
// right of the world moves right by what the world grew in width, whatever
// lies below it moves down by what it grew in height, and the diagram, the
// bottom strip, grows downwards, so the form keeps its arrangement.
class FormLayout {
public:
    static constexpr int BASE_UNIT_X = 6;
    static constexpr int BASE_UNIT_Y = 13;
    static constexpr int BORDER = 1; // WS_BORDER: one pixel around the client area

    // Units to pixels, rounded to the nearest pixel (halves up).
    static int MapX(int nUnits);
    static int MapY(int nUnits);
    // Maps the four edges separately, as the template's rectangles are mapped.
    static QRect MapDialogRect(const DialogRect& rect);

    // The font the form's controls use, sized to the base units above.
    static QFont DialogFont();

    FormLayout(const DialogRect& form, const DialogRect& world, const DialogRect& diagram, QSize worldMinClient,
               QSize diagramMinClient);

    QRect WorldRect() const { return m_world; }     // outer rectangle, border included
    QRect DiagramRect() const { return m_diagram; } // outer rectangle, border included
    QSize FormSize() const { return m_formSize; }
    // How far the controls right of the world and below it were moved.
    QPoint Shift() const { return m_shift; }

    // The pixel rectangle of any other control of the template.
    QRect Place(const DialogRect& control) const;

    // The client area inside a bordered control's outer rectangle.
    static QRect ClientArea(const QRect& outer);

private:
    QRect Shifted(const DialogRect& control) const;

    DialogRect m_worldUnits;
    QRect m_world;
    QRect m_diagram;
    QSize m_formSize;
    QPoint m_shift;
};

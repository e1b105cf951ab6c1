import QtQuick
import QtQuick.Controls as Controls
import Tolvo

// Every Button in Tolvo's views is this one: they import Tolvo after QtQuick.Controls. Qt 6.4's
// buttons ignore a screen reader's press action; this one does what its click does.
Controls.Button {
    id: control

    // Icons are Tolvo's own one-colour pictures, never the icon theme's: sized to follow the font
    // and tinted to the label's colour, which reads on the button in a dark palette too.
    icon.width: IconMetrics.small(font)
    icon.height: IconMetrics.small(font)
    icon.color: palette.buttonText

    Accessible.onPressAction: if (enabled) action ? action.trigger(control) : clicked()
}

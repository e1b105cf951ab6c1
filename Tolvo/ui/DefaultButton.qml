import QtQuick
import QtQuick.Controls
import Tolvo

// A dialog's default action, the one Return triggers: filled with the accent colour so it stands
// apart from a merely focused button.
Button {
    highlighted: true
    palette.button: Qt.darker(palette.highlight, 1.8)
    palette.buttonText: palette.highlightedText
    Accessible.name: text
}

import QtQuick
import QtQuick.Controls
import Tolvo

// A dialog's default action, the one Return triggers: filled with the accent colour so it stands
// apart from a merely focused button; darkened, as Fusion lightens the fill and the label must
// still read.
Button {
    highlighted: true
    palette.button: Qt.darker(palette.highlight, 1.8)
    palette.buttonText: palette.highlightedText
    Accessible.name: text
}

import QtQuick
import QtQuick.Controls
import Tolvo

// A dialog's default action, the one Return triggers: filled with the accent colour so it stands
// apart from a merely focused button; darkened, as Fusion lightens the fill and the label must
// still read.
Button {
    highlighted: true
    // Read from the application's palette: deriving the button's own palette from itself loops.
    palette.button: Qt.darker(applicationPalette.highlight, 1.8)
    palette.buttonText: applicationPalette.highlightedText
    Accessible.name: text

    SystemPalette {
        id: applicationPalette
    }
}

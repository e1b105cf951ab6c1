import QtQuick
import QtQuick.Controls
import Tolvo

// A dialog's default action, the one Return triggers: filled with the accent colour so it stands
// apart from a merely focused button; darkened, as Fusion lightens the fill and the label must
// still read. Disabled, it looks like any other disabled button.
Button {
    id: control

    highlighted: enabled
    // Read from the application's palette: deriving the button's own palette from itself loops.
    palette.button: enabled ? Qt.darker(applicationPalette.highlight, 1.8) : disabledPalette.button
    palette.buttonText: enabled ? applicationPalette.highlightedText : disabledPalette.buttonText
    Accessible.name: text

    FocusRing {
        control: control
    }

    SystemPalette {
        id: applicationPalette
    }

    SystemPalette {
        id: disabledPalette

        colorGroup: SystemPalette.Disabled
    }
}

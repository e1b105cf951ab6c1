import QtQuick
import QtQuick.Controls
import Tolvo

// Text that reports a failure: red, dark enough to read on a light window and light enough on a
// dark one.
Label {
    readonly property color errorColor: palette.window.hslLightness > 0.5 ? "#c0392b" : "#ff8080"

    color: errorColor
    wrapMode: Text.Wrap
}

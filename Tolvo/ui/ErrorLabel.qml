import QtQuick
import QtQuick.Controls
import Tolvo

// Text that reports a failure, in the error colour that reads on the window's palette.
Label {
    readonly property color errorColor: StatusColors.error(palette.window)

    color: errorColor
    wrapMode: Text.Wrap
}

import QtQuick
import QtQuick.Controls
import Tolvo

// A sheet's content, which scrolls when the window leaves the sheet less room than it needs; the
// sheet's buttons lie below it, in the footer, and stay in view. Its one child is the content, as
// wide as the view. A Flickable rather than a ScrollView, whose style's own scroll bar would stay
// beside this one, unnamed.
Flickable {
    id: view

    // The scroll bar's name, for a screen reader.
    property string scrollBarName

    implicitWidth: contentItem.childrenRect.width
    implicitHeight: contentHeight
    contentHeight: contentItem.childrenRect.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // In the sheet's padding beside the content rather than over its fields, and shown for as
    // long as there is more than fits.
    ScrollBar.vertical: ScrollBar {
        parent: view.parent
        x: view.x + view.width + 3
        y: view.y
        height: view.height
        policy: view.contentHeight > view.height + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        Accessible.name: view.scrollBarName
    }
}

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

    // Brings what the keyboard moved to into view.
    function reveal(item) {
        let inside = false
        for (let up = item; up && !inside; up = up.parent)
            inside = up === contentItem
        if (!inside)
            return
        const box = item.mapToItem(contentItem, 0, 0, item.width, item.height)
        if (box.y < contentY)
            contentY = box.y
        else if (box.y + box.height > contentY + height)
            contentY = Math.min(box.y + box.height, contentHeight) - height
    }

    implicitWidth: contentItem.childrenRect.width
    implicitHeight: contentHeight
    contentHeight: contentItem.childrenRect.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // In the sheet's padding beside the content rather than over its fields, and shown for as
    // long as there is more than fits.
    ScrollBar.vertical: OverflowScrollBar {
        parent: view.parent
        x: view.x + view.width + 3
        y: view.y
        height: view.height
        Accessible.name: view.scrollBarName
    }

    Connections {
        target: view.Window.window
        enabled: view.contentHeight > view.height + 0.5

        function onActiveFocusItemChanged() {
            view.reveal(target.activeFocusItem)
        }
    }
}

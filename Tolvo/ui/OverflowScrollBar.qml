import QtQuick
import QtQuick.Controls

// A scroll bar that is there exactly while its view holds more than fits, and gone at once when
// not: the style's own bar faded out only a second after a sheet had laid itself out.
ScrollBar {
    policy: ScrollBar.AlwaysOn
    // size is the part of the content in view; a rounding's worth of overflow does not count.
    visible: size < 0.999
}

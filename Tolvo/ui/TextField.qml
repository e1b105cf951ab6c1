import QtQuick
import QtQuick.Controls as Controls
import Tolvo

// Every TextField in Tolvo's views is this one: they import Tolvo after QtQuick.Controls. Its hint
// reads on the field as any text must; the palette's placeholder colour is often too faint.
Controls.TextField {
    placeholderTextColor: StatusColors.readable(palette.placeholderText, palette.base)
    // Qt's default of 32767 would cut a longer stored title or address on the first edit.
    maximumLength: 2147483647
}

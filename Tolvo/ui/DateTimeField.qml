import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// A date and time of day, typed in the user's locale or picked from a calendar.
RowLayout {
    id: field

    property alias value: input.value
    property string accessibleName
    // What the feed check found in the date, read before the hint on how to type one.
    property string findings
    readonly property alias textField: textField
    // Whether the text as it stands reads as a date, and how to type one.
    readonly property bool readable: input.acceptsText(textField.text)
    readonly property string hint: textField.ToolTip.text
    // Set once a commit could not read the text, until it reads again: said then, not mid-typing.
    property bool refused: false
    onReadableChanged: if (readable) refused = false
    // Built on first use: most editing never opens the calendar.
    property Dialog calendar: null

    signal edited(date value)
    // Return or Enter in the text.
    signal accepted()

    // Reads the typed text now, as leaving the field does; untouched text leaves the exact value be.
    // False when the text cannot be read: it stays, marked, to be put right, never dropped unseen.
    function commit() {
        if (textField.text !== input.text && !input.commitText(textField.text)) {
            refused = true
            return false
        }
        textField.text = Qt.binding(() => input.text)
        return true
    }

    spacing: 6

    DateTimeInput {
        id: input

        onEdited: (value) => field.edited(value)
    }

    TextField {
        id: textField

        objectName: "dateTextField"
        Layout.fillWidth: true
        text: input.text
        placeholderText: input.format
        selectByMouse: true
        color: field.readable ? textField.palette.text : StatusColors.error(textField.palette.base)
        Accessible.name: field.accessibleName
        Accessible.description: [field.findings, ToolTip.text].filter(text => text.length > 0).join("\n")
        ToolTip.text: qsTr("Type a date and time such as %1").arg(input.example)
        ToolTip.visible: hovered
        ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval

        // Shows the value as read back; text that cannot be read stays as typed, in the error colour.
        onEditingFinished: field.commit()
        onAccepted: field.accepted()
    }

    Button {
        id: calendarButton

        objectName: "calendarButton"
        icon.source: "qrc:/Tolvo/icons/x-office-calendar.svg"
        display: AbstractButton.IconOnly
        Layout.preferredWidth: implicitHeight + 8
        Accessible.name: qsTr("Choose Date")
        ToolTip.text: Accessible.name
        // The calendar opens beside the button, under the pointer: the tip would cover it.
        ToolTip.visible: hovered && !(field.calendar && field.calendar.visible)
        ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval
        onClicked: {
            if (!field.calendar)
                field.calendar = calendarComponent.createObject(field)
            field.calendar.open()
        }
    }

    Component {
        id: calendarComponent

        // A dialog, so that a screen reader announces it by its title.
        Dialog {
            id: calendar

            property int shownYear
            property int shownMonth // 0 to 11, as MonthGrid counts

            objectName: "calendarPopup"

            // The field is the sheet's last row: there is room above it, not below.
            x: field.width - width
            y: -height - 4
            padding: 10
            focus: true
            title: qsTr("Choose Date")
            header: null

            onAboutToShow: {
                shownYear = input.year
                shownMonth = input.month - 1
                grid.forceActiveFocus()
            }

            function showMonthOf(year, month) {
                shownYear = year
                shownMonth = month - 1
            }

            contentItem: ColumnLayout {
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true

                    ToolButton {
                        text: "‹"
                        Accessible.name: qsTr("Previous Month")
                        onClicked: calendar.shownMonth === 0 ? calendar.showMonthOf(calendar.shownYear - 1, 12)
                                                             : calendar.showMonthOf(calendar.shownYear, calendar.shownMonth)
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        font.bold: true
                        text: grid.title
                        // The month's grid is named by it.
                        Accessible.ignored: true
                    }
                    ToolButton {
                        text: "›"
                        Accessible.name: qsTr("Next Month")
                        onClicked: calendar.shownMonth === 11 ? calendar.showMonthOf(calendar.shownYear + 1, 1)
                                                              : calendar.showMonthOf(calendar.shownYear, calendar.shownMonth + 2)
                    }
                }

                DayOfWeekRow {
                    Layout.fillWidth: true
                    locale: grid.locale
                }

                MonthGrid {
                    id: grid

                    Layout.fillWidth: true
                    year: calendar.shownYear
                    month: calendar.shownMonth
                    locale: Qt.locale()
                    focus: true
                    Accessible.name: title
                    Accessible.role: Accessible.Table

                    delegate: Label {
                        id: dayCell

                        required property int year
                        required property int month
                        required property int day
                        required property bool today
                        readonly property bool chosen: year === input.year && month + 1 === input.month
                                                       && day === input.day

                        padding: 6
                        leftPadding: 10
                        rightPadding: 10
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: day
                        font.bold: today
                        opacity: month === grid.month ? 1 : 0.45
                        color: chosen ? dayCell.palette.highlightedText : dayCell.palette.text
                        Accessible.ignored: true

                        function pick() {
                            input.pickDay(year, month + 1, day)
                            calendar.close()
                        }

                        background: Rectangle {
                            radius: 4
                            color: dayCell.chosen ? dayCell.palette.highlight : "transparent"
                            border.width: dayCell.today && !dayCell.chosen ? 1 : 0
                            border.color: dayCell.palette.highlight
                        }

                        // The day as a button named by its whole date, pressed as it is tapped. Qt 6.4's
                        // labels report themselves as text whatever Accessible.role says; a plain item
                        // keeps the role it is given.
                        Item {
                            anchors.fill: parent
                            Accessible.role: Accessible.Button
                            Accessible.name: new Date(dayCell.year, dayCell.month, dayCell.day)
                                                 .toLocaleDateString(grid.locale, Locale.LongFormat)
                            // The arrows move the chosen day: a screen reader is told it as the focus.
                            Accessible.focusable: true
                            Accessible.focused: dayCell.chosen && grid.activeFocus
                            Accessible.checkable: true
                            Accessible.checked: dayCell.chosen
                            Accessible.onPressAction: dayCell.pick()

                            TapHandler {
                                onTapped: dayCell.pick()
                            }
                        }
                    }

                    // The arrow keys walk the days of the chosen date, Page Up and Down its months.
                    Keys.onLeftPressed: input.addDays(-1)
                    Keys.onRightPressed: input.addDays(1)
                    Keys.onUpPressed: input.addDays(-7)
                    Keys.onDownPressed: input.addDays(7)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_PageUp)
                            input.addMonths(-1)
                        else if (event.key === Qt.Key_PageDown)
                            input.addMonths(1)
                        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                            calendar.close()
                        else
                            return
                        event.accepted = true
                    }
                }

                Connections {
                    target: input
                    function onValueChanged() { calendar.showMonthOf(input.year, input.month) }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    Label {
                        text: qsTr("Time")
                        // The spin boxes are named Hour and Minute.
                        Accessible.ignored: true
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    SpinBox {
                        id: hourBox

                        from: 0
                        to: 23
                        value: input.hour
                        editable: true
                        textFromValue: (value) => String(value).padStart(2, "0")
                        Accessible.name: qsTr("Hour")
                        onValueModified: input.pickTime(value, input.minute)
                    }
                    Label {
                        text: ":"
                        Accessible.ignored: true
                    }
                    SpinBox {
                        id: minuteBox

                        from: 0
                        to: 59
                        value: input.minute
                        editable: true
                        wrap: true
                        textFromValue: (value) => String(value).padStart(2, "0")
                        Accessible.name: qsTr("Minute")
                        onValueModified: input.pickTime(input.hour, value)
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Tolvo

// Tolvo's own sheet for choosing a file: the folder's location, its folders and the files that
// match the filter, and Open. A screen reader reads each row by its name and what it is, and can
// press every control; the keyboard reaches all of it.
Dialog {
    id: sheet

    property alias nameFilter: fileChooser.nameFilter
    readonly property FileChooser chooser: fileChooser

    signal chosen(url file)

    header: null
    parent: Overlay.overlay
    anchors.centerIn: parent
    // As large as suits a listing at the window's text size, smaller in a smaller window; the list
    // scrolls in what is left.
    width: Math.min(lineMetrics.height * 46, parent.width - 24)
    height: Math.min(lineMetrics.height * 38, parent.height - 24)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    onAboutToShow: {
        fileChooser.present()
        locationField.text = fileChooser.location
    }
    onOpened: fileList.forceActiveFocus()

    FontMetrics {
        id: lineMetrics

        font: sheet.font
    }

    FileChooser {
        id: fileChooser

        watching: sheet.visible
        onFolderChanged: locationField.text = location
        onChosen: (file) => {
            sheet.close()
            sheet.chosen(file)
        }
    }

    Connections {
        target: fileChooser.listing

        function onListed() {
            fileList.placeCurrent()
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        // The desktop's file choosers' keys: Alt+Up goes up, Ctrl+L goes to the location.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Up && (event.modifiers & Qt.AltModifier)) {
                fileChooser.goUp()
                event.accepted = true
            } else if (event.key === Qt.Key_L && event.modifiers === Qt.ControlModifier) {
                locationField.forceActiveFocus(Qt.ShortcutFocusReason)
                locationField.selectAll()
                event.accepted = true
            }
        }

        SheetHeading {
            text: sheet.title
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                objectName: "fileChooserUpButton"
                text: qsTr("Up")
                icon.source: "qrc:/Tolvo/icons/go-up.svg"
                enabled: fileChooser.canGoUp
                onClicked: fileChooser.goUp()
                Accessible.name: text
                Accessible.description: qsTr("Show the folder that holds this one")
            }
            TextField {
                id: locationField

                objectName: "fileChooserLocation"
                Layout.fillWidth: true
                selectByMouse: true
                placeholderText: qsTr("Folder or file path")
                onAccepted: fileChooser.openTyped(text)
                Accessible.name: qsTr("Location")
                Accessible.description: qsTr("Type a folder to show or a file to open, then press Return")
            }
        }

        ErrorLabel {
            objectName: "fileChooserError"
            Layout.fillWidth: true
            visible: fileChooser.error.length > 0
            text: fileChooser.error
            Accessible.ignored: true

            Announcement {}
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: fileList.rowHeight * 2
            color: sheet.palette.base
            border.color: fileList.activeFocus ? sheet.palette.highlight : sheet.palette.mid

            ListView {
                id: fileList

                readonly property real rowHeight: lineMetrics.height * 2
                // The rows' colours, worked out once for all of them rather than by each row made.
                readonly property color currentFill: StatusColors.readable(sheet.palette.highlight,
                                                                           sheet.palette.highlightedText)
                readonly property color detailsColor: StatusColors.readable(sheet.palette.placeholderText,
                                                                            sheet.palette.base)
                readonly property color hoveredDetailsColor: StatusColors.readable(sheet.palette.placeholderText,
                                                                                   sheet.palette.alternateBase)

                function placeCurrent() {
                    currentIndex = fileChooser.rowToMakeCurrent()
                    positionViewAtIndex(Math.max(currentIndex, 0), ListView.Contain)
                }

                function activateCurrent() {
                    if (currentItem)
                        fileChooser.activate(currentItem.fileUrl, currentItem.fileIsDir)
                }

                // Whether the key spells a name, which it then goes to.
                function spell(event) {
                    if (!fileChooser.spellsAName(event.text)
                            || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)))
                        return false
                    const row = fileChooser.rowForTyped(event.text, currentIndex)
                    if (row >= 0)
                        currentIndex = row
                    return true
                }

                objectName: "fileChooserList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                focus: true
                model: fileChooser.listing
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                keyNavigationWraps: false
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Folders and files in %1").arg(fileChooser.location)
                Accessible.description: count === 0 ? emptyLabel.text : ""
                onCurrentItemChanged: fileChooser.select(currentItem ? currentItem.fileUrl : "",
                                                         currentItem ? currentItem.fileIsDir : true)
                // Out of the list as into it: Qt's own chain would go on from the current row to
                // the sheet's first control and skip its buttons.
                KeyNavigation.tab: cancelButton
                KeyNavigation.backtab: locationField
                Keys.onReturnPressed: activateCurrent()
                Keys.onEnterPressed: activateCurrent()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Backspace) {
                        fileChooser.goUp()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Home && count > 0) {
                        currentIndex = 0
                        event.accepted = true
                    } else if (event.key === Qt.Key_End && count > 0) {
                        currentIndex = count - 1
                        event.accepted = true
                    } else if (spell(event)) {
                        event.accepted = true
                    }
                }

                ScrollBar.vertical: OverflowScrollBar {
                    Accessible.name: qsTr("Scroll Files")
                }

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    required property real fileSize
                    required property date fileModified
                    readonly property color textColor: highlighted ? sheet.palette.highlightedText : sheet.palette.text
                    readonly property color fill: highlighted ? fileList.currentFill
                                                              : hovered ? sheet.palette.alternateBase : sheet.palette.base

                    objectName: "fileChooserRow"
                    width: ListView.view.width - (fileList.ScrollBar.vertical.visible ? fileList.ScrollBar.vertical.width : 0)
                    implicitHeight: fileList.rowHeight
                    text: fileName
                    highlighted: ListView.isCurrentItem
                    // The list keeps the focus, so that its arrows and Return go on working.
                    focusPolicy: Qt.NoFocus
                    // The current row has the list's focus and takes a space first, as its press;
                    // a space in a name being typed goes on with it instead.
                    Keys.onSpacePressed: (event) => { event.accepted = fileList.spell(event) }
                    onClicked: {
                        fileList.currentIndex = index
                        fileChooser.click(fileUrl, fileIsDir)
                    }
                    onDoubleClicked: fileChooser.doubleClick(fileUrl, fileIsDir)
                    Accessible.name: fileName
                    Accessible.description: fileChooser.description(fileIsDir, fileSize, fileModified)
                    Accessible.selectable: true
                    Accessible.selected: highlighted
                    Accessible.onPressAction: clicked()

                    contentItem: RowLayout {
                        spacing: 8

                        IconImage {
                            Layout.preferredWidth: lineMetrics.height
                            Layout.preferredHeight: lineMetrics.height
                            source: row.fileIsDir ? "qrc:/Tolvo/icons/folder.svg" : "qrc:/Tolvo/icons/text-x-generic.svg"
                            sourceSize: Qt.size(lineMetrics.height * 2, lineMetrics.height * 2)
                            color: row.textColor
                            Accessible.ignored: true
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.fileName
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            color: row.textColor
                            Accessible.ignored: true
                        }
                        Label {
                            text: fileChooser.details(row.fileIsDir, row.fileSize, row.fileModified)
                            color: row.highlighted ? row.textColor
                                                   : row.hovered ? fileList.hoveredDetailsColor : fileList.detailsColor
                            Accessible.ignored: true
                        }
                    }

                    background: Rectangle {
                        color: row.fill
                    }
                }
            }

            Label {
                id: emptyLabel

                objectName: "fileChooserEmpty"
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                visible: fileList.count === 0
                text: qsTr("No folders or matching files here")
                color: fileList.detailsColor
                // The list's description says it to a screen reader.
                Accessible.ignored: true
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                id: cancelButton

                objectName: "fileChooserCancelButton"
                text: qsTr("Cancel")
                onClicked: sheet.close()
                Accessible.name: text
            }
            DefaultButton {
                objectName: "fileChooserOpenButton"
                text: qsTr("Open")
                enabled: fileChooser.selectedFile.toString().length > 0
                onClicked: fileChooser.choose()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// The sheet in which a post is written or changed. It edits the working copy in `editor`; only
// Save hands a post to the model.
Dialog {
    id: sheet

    required property PostEditor editor
    // Set while the discard prompt was opened by the window's closing.
    property bool closingWindow: false

    // The draft was discarded for the window to close: close it now.
    signal windowCloseConfirmed()

    // Every way of saving reads a date still being typed first; one that cannot be read is not
    // saved as the old date unseen: the keyboard goes back to it.
    function saveAndClose() {
        if (!dateField.commit()) {
            dateField.textField.forceActiveFocus()
            return
        }
        if (editor.save())
            close()
    }

    // Escape, Cancel and a click outside: a changed draft asks first, a date typed and not yet
    // readable too.
    function requestClose() {
        const dateRead = dateField.commit()
        closingWindow = false
        if (editor.hasChanges || !dateRead)
            discardPrompt.open()
        else
            reject()
    }

    // Before the window closes (its title bar, the desktop's logout): true when nothing typed would
    // be lost; otherwise the discard prompt asks, and Discard closes the window after the sheet.
    function allowsWindowClose() {
        if (!opened)
            return true
        if (dateField.commit() && !editor.hasChanges)
            return true
        closingWindow = true
        discardPrompt.open()
        return false
    }

    objectName: "postEditorView"
    title: editor.editing ? qsTr("Edit Post") : qsTr("New Post")
    // 700 × 600, or the window less a margin when it is smaller; the description's box gives way.
    // An implicit width of its own: the style's follows the content, and while the sheet is built
    // and not yet sized that resizes the eliding title, whose implicit width then changes under the
    // same binding (a binding loop on every opening).
    implicitWidth: 700
    width: Math.min(implicitWidth, parent.width - 24)
    height: Math.min(600, parent.height - 24)
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    // Closing is asked for through requestClose(), never done by the popup on its own.
    closePolicy: Popup.NoAutoClose
    padding: 16

    onOpened: titleField.forceActiveFocus()

    // The style's title bar, left out of the accessible tree: the sheet itself is named by its title.
    header: Label {
        text: sheet.title
        elide: Label.ElideRight
        font.bold: true
        padding: 6
        Accessible.ignored: true
        background: Rectangle {
            x: 1
            y: 1
            width: parent.width - 2
            height: parent.height - 1
            color: sheet.palette.window
            radius: 2
        }
    }

    Shortcut {
        sequence: "Ctrl+Return"
        enabled: sheet.opened
        onActivated: sheet.saveAndClose()
    }
    Shortcut {
        sequence: "Ctrl+Enter"
        enabled: sheet.opened
        onActivated: sheet.saveAndClose()
    }
    // What every editor saves with; the Save button's tip names it.
    Shortcut {
        id: saveShortcut

        sequence: StandardKey.Save
        enabled: sheet.opened
        onActivated: sheet.saveAndClose()
    }
    Shortcut {
        sequence: "Escape"
        // An open calendar takes Escape for itself.
        enabled: sheet.opened && !discardPrompt.visible && !(dateField.calendar && dateField.calendar.visible)
        onActivated: sheet.requestClose()
    }
    // The overlay reports every press while the sheet is open, inside it too; only once the press
    // has reached the sheet (or not) is it known to have been outside.
    property bool pressedInside: false
    Connections {
        target: sheet.Overlay.overlay
        enabled: sheet.opened && !discardPrompt.visible && !(dateField.calendar && dateField.calendar.visible)
        function onPressed() {
            Qt.callLater(() => {
                if (!sheet.pressedInside && sheet.opened)
                    sheet.requestClose()
                sheet.pressedInside = false
            })
        }
    }
    background: Rectangle {
        color: sheet.palette.window
        border.color: sheet.palette.mid
        radius: 2
    }
    // Over everything in the sheet, so that it sees a press before the control that takes it.
    Item {
        parent: sheet.contentItem.parent
        anchors.fill: parent
        z: 1

        PointHandler {
            onActiveChanged: if (active) sheet.pressedInside = true
        }
    }

    // The description's box takes the room the fields leave; in a window too small for them all,
    // at its least height, they scroll.
    contentItem: SheetScrollView {
        id: form

        scrollBarName: qsTr("Scroll Post")
        // What the fields need, not what they are given.
        implicitHeight: grid.implicitHeight

        Item {
            width: form.width
            height: Math.max(form.height, grid.implicitHeight)

            GridLayout {
                id: grid

                anchors.fill: parent
                columns: 2
                columnSpacing: 12
                rowSpacing: 12

                Label {
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    text: qsTr("Title")
                    // The field beside it is named the same; read once, there.
                    Accessible.ignored: true
                }
                TextField {
                    id: titleField

                    objectName: "titleField"
                    Layout.fillWidth: true
                    text: sheet.editor.title
                    selectByMouse: true
                    // Save waits for a title: the empty field says so.
                    placeholderText: qsTr("Required to save")
                    Accessible.name: qsTr("Title")
                    // What the feed check found, as the label under the field shows it.
                    Accessible.description: titleFindings.text
                    onTextEdited: sheet.editor.title = text
                    onAccepted: sheet.saveAndClose()
                }

                Item {
                    Layout.preferredWidth: 1
                    visible: titleFindings.visible
                }
                FeedFindingLabel {
                    id: titleFindings

                    objectName: "titleFindings"
                    text: sheet.editor.titleFindings
                }

                Label {
                    Layout.alignment: Qt.AlignRight | Qt.AlignTop
                    Layout.topMargin: 6
                    text: qsTr("Description")
                    Accessible.ignored: true
                }
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 100

                    ScrollView {
                        id: descriptionScroll

                        anchors.fill: parent
                        // The text wraps: it never needs the horizontal bar. The vertical one is the
                        // style's own, given a name.
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        ScrollBar.vertical: ScrollBar {
                            parent: descriptionScroll
                            x: descriptionScroll.mirrored ? 0 : descriptionScroll.width - width
                            y: descriptionScroll.topPadding
                            height: descriptionScroll.availableHeight
                            Accessible.name: qsTr("Scroll Description")
                        }
                        // Wrapped text is as wide as the view; its own width would feed back into the wrapping.
                        contentWidth: availableWidth

                        TextArea {
                            id: descriptionArea

                            objectName: "descriptionArea"
                            text: sheet.editor.descriptionShown
                            wrapMode: TextEdit.Wrap
                            selectByMouse: true
                            leftPadding: 8
                            rightPadding: 8
                            topPadding: 6
                            bottomPadding: 6
                            Accessible.name: qsTr("Description")
                            Accessible.description: descriptionFindings.text
                            // Tab moves on to the next field, as in every other row of the form.
                            KeyNavigation.priority: KeyNavigation.BeforeItem
                            KeyNavigation.tab: permalinkField
                            KeyNavigation.backtab: titleField
                            background: Rectangle {
                                color: descriptionArea.palette.base
                                radius: 8
                            }
                            onTextChanged: sheet.editor.setDescriptionFromBox(textDocument)
                        }
                    }

                    // The outline lies over the text area on the same bounds.
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: descriptionArea.activeFocus ? descriptionArea.palette.highlight : descriptionArea.palette.mid
                        antialiasing: true
                    }
                }

                Item {
                    Layout.preferredWidth: 1
                    visible: descriptionFindings.visible
                }
                FeedFindingLabel {
                    id: descriptionFindings

                    objectName: "descriptionFindings"
                    text: sheet.editor.descriptionFindings
                }

                Label {
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    text: qsTr("Permalink (https://...)")
                    Accessible.ignored: true
                }
                TextField {
                    id: permalinkField

                    objectName: "permalinkField"
                    Layout.fillWidth: true
                    text: sheet.editor.permalink
                    selectByMouse: true
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    Accessible.name: qsTr("Permalink (https://...)")
                    Accessible.description: permalinkFindings.text
                    onTextEdited: sheet.editor.permalink = text
                    onAccepted: sheet.saveAndClose()
                }

                Item {
                    Layout.preferredWidth: 1
                    visible: permalinkFindings.visible
                }
                FeedFindingLabel {
                    id: permalinkFindings

                    objectName: "permalinkFindings"
                    text: sheet.editor.permalinkFindings
                }

                Label {
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    text: qsTr("Date")
                    Accessible.ignored: true
                }
                DateTimeField {
                    id: dateField

                    objectName: "dateField"
                    Layout.fillWidth: true
                    value: sheet.editor.date
                    accessibleName: qsTr("Date")
                    findings: dateFindings.text
                    onEdited: (value) => sheet.editor.date = value
                    onAccepted: sheet.saveAndClose()
                }

                // Said under the field, not only in its tip: Save waits for a date it can read.
                Item {
                    Layout.preferredWidth: 1
                    visible: dateHint.visible
                }
                ErrorLabel {
                    id: dateHint

                    objectName: "dateHint"
                    Layout.fillWidth: true
                    visible: dateField.refused
                    text: dateField.hint
                }

                Item {
                    Layout.preferredWidth: 1
                    visible: dateFindings.visible
                }
                FeedFindingLabel {
                    id: dateFindings

                    objectName: "dateFindings"
                    text: sheet.editor.dateFindings
                }
            }
        }
    }

    footer: Pane {
        padding: 16
        topPadding: 0
        background: null

        RowLayout {
            anchors.fill: parent
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                onClicked: sheet.requestClose()
            }
            DefaultButton {
                objectName: "saveButton"
                text: qsTr("Save")
                enabled: sheet.editor.canSave
                ToolTip.text: qsTr("Save (%1)").arg(saveShortcut.nativeText)
                ToolTip.visible: hovered
                ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval
                onClicked: sheet.saveAndClose()
            }
        }
    }

    DiscardPrompt {
        id: discardPrompt

        objectName: "discardPrompt"
        discardButton.objectName: "discardButton"
        keepEditingButton.objectName: "keepEditingButton"
        text: qsTr("What you typed in this post has not been saved.")
        onDiscarded: {
            const thenTheWindow = sheet.closingWindow
            sheet.reject()
            if (thenTheWindow)
                sheet.windowCloseConfirmed()
        }
    }
}

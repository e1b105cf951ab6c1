import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvo

// What publishing shows: its outcome briefly at the foot of the window, as the import's is, and the
// questions it asks on the way (an unknown server's key, a password, a key's passphrase).
Item {
    id: status

    required property FeedPublisher publisher
    readonly property Dialog outcome: outcome
    readonly property Dialog hostKeyDialog: hostKeyDialog
    readonly property Dialog passwordDialog: passwordDialog

    function showOutcome() {
        outcome.open()
        dismissal.restart()
    }

    function askHostKey(host, keyType, fingerprint) {
        hostKeyDialog.host = host
        hostKeyDialog.keyType = keyType
        hostKeyDialog.fingerprint = fingerprint
        hostKeyDialog.answered = false
        hostKeyDialog.open()
    }

    function askPassword(user, host) {
        passwordDialog.user = user
        passwordDialog.host = host
        passwordDialog.keyFile = ""
        passwordDialog.answered = false
        passwordField.text = ""
        passwordDialog.open()
    }

    function askPassphrase(keyFile) {
        passwordDialog.keyFile = keyFile
        passwordDialog.answered = false
        passwordField.text = ""
        passwordDialog.open()
    }

    // A question left open when its publish ended, or was cancelled, has nobody to answer any more.
    Connections {
        target: status.publisher

        function onRunningChanged() {
            if (status.publisher.running)
                return
            hostKeyDialog.answered = true
            hostKeyDialog.close()
            passwordDialog.answered = true
            passwordDialog.close()
        }
    }

    Dialog {
        id: outcome
        objectName: "publishOutcome"

        parent: Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: parent.height - height - 24
        width: Math.min(implicitWidth, parent.width - 48)
        padding: 12
        // Not Escape: Qt holds back the window's shortcuts while a popup that Escape closes is open,
        // and with "Publish after every change" this shows after every change.
        closePolicy: Popup.CloseOnPressOutside
        // News, not a question: the keyboard stays where it was.
        focus: false
        // A dialog so that its title names it for a screen reader; it shows no heading.
        title: status.publisher.message
        header: null

        Timer {
            id: dismissal
            interval: status.publisher.failed ? 8000 : 4000
            onTriggered: outcome.close()
        }

        contentItem: ErrorLabel {
            objectName: "publishMessage"
            text: status.publisher.message
            font.bold: true
            color: status.publisher.failed ? errorColor : outcome.palette.windowText
            Accessible.ignored: true

            Announcement {}
        }

        background: Rectangle {
            color: outcome.palette.window
            border.color: outcome.palette.mid
            radius: 6
        }
    }

    Dialog {
        id: hostKeyDialog
        objectName: "publishHostKeyDialog"

        property string host
        property string keyType
        property string fingerprint
        property bool answered: false

        parent: Overlay.overlay
        anchors.centerIn: parent
        // As tall as its text, or the window less a margin when that is smaller; the text then scrolls.
        width: Math.min(560, parent.width - 24)
        height: Math.min(implicitHeight, parent.height - 24)
        padding: 12
        modal: true
        title: qsTr("Unknown Server")
        closePolicy: Popup.CloseOnEscape
        // The keyboard comes with the dialog, on Cancel: with publishing after every change this
        // opens unasked, and a Return meant for something else must not trust a key. Tab reaches
        // Trust, a deliberate step as OpenSSH's typed "yes" is.
        onOpened: refuseButton.forceActiveFocus()
        onAccepted: {
            answered = true
            status.publisher.answerHostKey(true)
        }
        // Escape, Cancel or any other way of closing it refuses the key.
        onClosed: if (!answered) status.publisher.answerHostKey(false)

        contentItem: SheetScrollView {
            id: hostKeyForm

            scrollBarName: qsTr("Scroll Server Key")

            ColumnLayout {
                width: hostKeyForm.width
                spacing: 8

                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("The authenticity of host “%1” can't be established.").arg(hostKeyDialog.host)
                }
                Label {
                    objectName: "publishFingerprint"
                    Layout.fillWidth: true
                    wrapMode: Text.WrapAnywhere
                    font.family: "monospace"
                    text: qsTr("%1 key fingerprint is %2.").arg(hostKeyDialog.keyType).arg(hostKeyDialog.fingerprint)
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Trust this server and publish?")
                }
            }
        }

        footer: DialogButtonBox {
            DefaultButton {
                id: refuseButton
                objectName: "publishRefuseButton"
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "publishTrustButton"
                text: qsTr("Trust and Publish")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Accessible.name: text
            }
        }
    }

    Dialog {
        id: passwordDialog
        objectName: "publishPasswordDialog"

        property string user
        property string host
        // Set when the question is a key's passphrase, not the server's password.
        property string keyFile
        property bool answered: false

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 24)
        height: Math.min(implicitHeight, parent.height - 24)
        padding: 12
        modal: true
        focus: true
        title: keyFile ? qsTr("Passphrase") : qsTr("Password")
        closePolicy: Popup.CloseOnEscape
        onOpened: passwordField.forceActiveFocus()
        onAccepted: {
            answered = true
            status.publisher.answerPassword(passwordField.text)
            passwordField.text = ""
        }
        onClosed: {
            if (!answered)
                status.publisher.refusePassword()
            passwordField.text = ""
        }

        contentItem: SheetScrollView {
            id: passwordForm

            scrollBarName: passwordDialog.keyFile ? qsTr("Scroll Passphrase") : qsTr("Scroll Password")

            ColumnLayout {
                width: passwordForm.width
                spacing: 8

                Label {
                    id: passwordLabel
                    objectName: "publishPasswordLabel"

                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: passwordDialog.keyFile
                          ? qsTr("Passphrase for the key %1").arg(passwordDialog.keyFile)
                          : qsTr("Password for %1 at %2").arg(passwordDialog.user).arg(passwordDialog.host)
                    // The field below is named the same; read once, there.
                    Accessible.ignored: true
                }
                TextField {
                    id: passwordField
                    objectName: "publishPasswordField"
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    Accessible.name: passwordLabel.text
                    onAccepted: passwordDialog.accept()
                }
            }
        }

        footer: DialogButtonBox {
            Button {
                text: qsTr("Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                Accessible.name: text
            }
            DefaultButton {
                text: qsTr("Publish")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }
}

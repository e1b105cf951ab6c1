import QtQuick
import QtQuick.Controls
import Tolvo

Item {
    BlogViewModel {
        id: viewModel
    }

    Label {
        anchors.centerIn: parent
        text: qsTr("No blog posts yet.")
        visible: viewModel.postList.count === 0
    }
}

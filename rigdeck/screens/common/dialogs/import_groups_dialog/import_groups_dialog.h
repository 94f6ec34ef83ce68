#pragma once

#include "screens/common/dialogs/confirmation_request.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ImportedFileController;
class ImportGroupDialogController;
class NetworkGroupListController;
class QVBoxLayout;
class UiIcon;
class UiTag;
class UiText;

// The zone of the import dialog that takes dropped files, and on a click, Space or Enter the
// file picker's.
class ImportDropTarget : public UiThemedWidget {
    Q_OBJECT

public:
    explicit ImportDropTarget(std::function<void(const QStringList &)> onFiles, QWidget *parent = nullptr);

    // True while dragged files hover over the zone.
    const StreamSubject<bool> &dropSubject() const { return _dropSubject; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void themeChanged() override;

private:
    void pickFiles();

    std::function<void(const QStringList &)> _onFiles;
    StreamSubject<bool> _dropSubject{false};
};

// One file's card: its kind and count in the colour of what was found (or that it is being
// read), the groups it would replace, the parts of it that were not read, and its delete button.
class ImportedFileView : public UiThemedWidget {
    Q_OBJECT

public:
    ImportedFileView(std::shared_ptr<ImportedFileController> file, std::function<void()> onDelete,
                     QWidget *parent = nullptr);

    const std::shared_ptr<ImportedFileController> &file() const { return _file; }
    QString kindText() const;
    QString counterText() const;
    QString overridingText() const;
    QString notReadText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void refresh();

    std::shared_ptr<ImportedFileController> _file;
    UiIcon *_icon;
    UiText *_name;
    UiText *_kind;
    UiTag *_counter;
    UiText *_overriding;
    UiText *_notRead;
};

// The dialog's content: the description, the drop zone and a card per file.
class ImportGroupsDialogView : public UiThemedWidget {
    Q_OBJECT

public:
    using Confirm = std::function<QCoro::Task<std::optional<bool>>(ConfirmationRequest)>;

    ImportGroupsDialogView(std::shared_ptr<ImportGroupDialogController> controller, Confirm confirm = {},
                           QWidget *parent = nullptr);

    ImportDropTarget *dropTarget() const { return _drop; }
    std::vector<ImportedFileView *> cards() const;

private:
    void rebuild();
    QCoro::Task<void> onDeleteFile(std::shared_ptr<ImportedFileController> file);

    std::shared_ptr<ImportGroupDialogController> _controller;
    Confirm _confirm;
    ImportDropTarget *_drop;
    QVBoxLayout *_cards;
};

namespace import_groups_dialog {

// Opens the import dialog over `context`'s window, reading `files` at once when given; returns
// without waiting for it.
void show(QWidget *context, const QStringList &files, NetworkGroupListController *groups);

} // namespace import_groups_dialog

#pragma once

#include <QObject>
#include <QString>

// The text of one input, kept by its controller while views come and go.
class UiTextEditingController : public QObject {
    Q_OBJECT

public:
    explicit UiTextEditingController(const QString &text = {}, QObject *parent = nullptr);

    const QString &text() const { return _text; }
    void setText(const QString &text);

signals:
    void textChanged(const QString &text);

private:
    QString _text;
};

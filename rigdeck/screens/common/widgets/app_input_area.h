#pragma once

#include <QVBoxLayout>
#include <QWidget>

// Marks where a text input sits: it shows the input it is given unchanged.
class AppInputArea : public QWidget {
    Q_OBJECT

public:
    explicit AppInputArea(QWidget *input, QWidget *parent = nullptr) : QWidget(parent), _input(input)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(input);
    }

    QWidget *input() const { return _input; }

private:
    QWidget *_input;
};

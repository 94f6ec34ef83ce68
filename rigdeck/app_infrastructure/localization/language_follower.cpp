/*
 * Runs a callback once at construction and again whenever its owner passes on a language change,
 * by way of an invisible child object.
 */
#include "app_infrastructure/localization/language_follower.h"

#include <QEvent>

namespace {

class LanguageFollower : public QObject {
public:
    LanguageFollower(QObject *owner, std::function<void()> apply) : QObject(owner), _apply(std::move(apply))
    {
        _apply();
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            _apply();
        return QObject::event(event);
    }

private:
    std::function<void()> _apply;
};

} // namespace

namespace i18n {

void follow(QObject *owner, std::function<void()> apply)
{
    // Owned by its QObject parent, which deletes it.
    new LanguageFollower(owner, std::move(apply));
}

} // namespace i18n

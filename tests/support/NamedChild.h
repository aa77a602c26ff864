#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// How widget tests reach the controls of a view: by the object names the views give them.
namespace vantrel::test {

// The one descendant of `parent` of type T with the object name `name`: the views name the
// controls a test reaches. Fails the calling test, and gives null, when there is none or more
// than one, so a renamed or doubled control shows at the lookup and not as a crash later.
template <class T> T *child(const QObject *parent, const char *name)
{
    if (!parent) {
        ADD_FAILURE() << "no object to find \"" << name << "\" in";
        return nullptr;
    }
    const QList<T *> found = parent->findChildren<T *>(QString::fromLatin1(name));
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " objects of type " << T::staticMetaObject.className() << " named \"" << name
                      << "\" in a " << parent->metaObject()->className() << ", not one";
        return nullptr;
    }
    return found.front();
}

// The descendant named `name` that is there now: a sheet, an alert, a marker or an editor that
// comes and goes, hidden or closed on its way out (and deleted later). Null while there is none;
// fails the calling test when there is more than one.
template <class T> T *openChild(const QObject *parent, const char *name)
{
    if (!parent) {
        ADD_FAILURE() << "no object to find \"" << name << "\" in";
        return nullptr;
    }
    T *open = nullptr;
    for (T *candidate : parent->findChildren<T *>(QString::fromLatin1(name))) {
        if (candidate->isHidden() && candidate->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            continue;
        }
        if (open) {
            ADD_FAILURE() << "more than one open " << T::staticMetaObject.className() << " named \"" << name << "\"";
            return nullptr;
        }
        open = candidate;
    }
    return open;
}

// The same for a view the test owns.
template <class T, class Owner> T *child(const std::unique_ptr<Owner> &parent, const char *name)
{
    return child<T>(parent.get(), name);
}

template <class T, class Owner> T *openChild(const std::unique_ptr<Owner> &parent, const char *name)
{
    return openChild<T>(parent.get(), name);
}

} // namespace vantrel::test

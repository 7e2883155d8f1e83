#pragma once
// The launcher pattern of work screens that are child windows of the main window.
//
//   class TAgencyFrm : public SingleChildScreen<TAgencyFrm> { ... };
//   TAgencyFrm::launch();          // the menu command
//
// - One instance per screen class, reached through T::instance() or the global
//   named after the form: set by launch() once the screen is built, cleared
//   when it is destroyed.
// - Creating a screen hides the welcome panel; the screen opens maximised.
// - launch() brings an open instance back (welcome panel hidden, maximised, to the
//   front) or creates one.
// - Closing a screen saves what is typed on it (see Leaving.h), runs its own
//   closing work (closeScreen()), frees it and shows the welcome panel again.
//   Screens destroyed with the main window do not run their closing work.
// - A click on the screen's frame or on a control that takes no focus (a data
//   bar's button, a tab) leaves the focus where it is: the field being typed
//   into is not left before the button's own action.
#include <QMdiSubWindow>
#include <QPointer>
#include <type_traits>
#include <utility>

class QAbstractButton;

class ChildScreen : public QMdiSubWindow {
    Q_OBJECT
public:
    ~ChildScreen() override;

protected:
    ChildScreen();
    // The screen's own closing work (closing its queries and the like); throws
    // to stay open.
    virtual void closeScreen() {}

    // Adds the screen to the main window's area and shows it maximised.
    void openMaximised();

    // Brings an existing screen back.
    void bringBack();

    // Escape anywhere on the screen (after a field's own, which reverts what was
    // typed into it) presses `button`, the screen's "Close".
    void setEscapeButton(QAbstractButton* button);
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QAbstractButton> escapeButton_;
};

// `Base`: the screen's own base, a ChildScreen; its constructor takes the
// arguments given to this one.
template <class T, class Base = ChildScreen>
class SingleChildScreen : public Base {
public:
    static T* instance() { return instance_; }
    // The variable itself, which each screen publishes under its form name:
    //   inline constinit TAgencyFrm*& AgencyFrm = TAgencyFrm::instanceVariable();
    static constexpr T*& instanceVariable() { return instance_; }

    // The menu command: brings the open screen back or creates it.
    static T* launch()
    {
        if (instance_) {
            instance_->bringBack();
            return instance_;
        }
        T* screen = new T();
        // Published once the screen is whole: a cast of `this` to T inside the
        // base's constructor would name a T that is not built yet.
        instance_ = screen;
        base_ = screen;
        screen->openMaximised();
        return screen;
    }

protected:
    // (Never a copy: screens are not values.)
    template <class... Args>
        requires(!(std::is_base_of_v<ChildScreen, std::remove_cvref_t<Args>> || ...))
    explicit SingleChildScreen(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }
    ~SingleChildScreen() override
    {
        if (base_ == static_cast<Base*>(this)) {
            instance_ = nullptr;
            base_ = nullptr;
        }
    }

private:
    static inline T* instance_ = nullptr;
    // The same screen as its base, for the destructor (T is gone by then).
    static inline Base* base_ = nullptr;
};

#pragma once
// Event handlers run through the standard error box: guard(f) wraps a handler
// so that an exception it throws is shown (an Abort silently) and the program
// goes on. GuardedApplication catches what escapes a handler all the same.
#include <QApplication>
#include <functional>
#include <type_traits>
#include <utility>

// Runs `fn`; an exception goes to the standard error box (an Abort silently).
void runGuarded(const std::function<void()>& fn);

// A slot that runs `f` guarded; `f` may take the signal's arguments or none.
template <class F>
auto guard(F f)
{
    return [f = std::move(f)](auto&&... args) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

#pragma once
// A clean-up that runs when its scope ends, however it ends. When the scope is left by an
// exception, that first failure is the one that travels on: a clean-up failing as well is
// dropped. Left normally, a failing clean-up raises its own failure.
#include <exception>
#include <utility>

namespace frx {

template <class F>
class Finally {
public:
    explicit Finally(F cleanup) : FCleanup(std::move(cleanup)), FExceptions(std::uncaught_exceptions()) {}
    ~Finally() noexcept(false)
    {
        if (std::uncaught_exceptions() == FExceptions) {
            FCleanup();
            return;
        }
        try {
            FCleanup();
        } catch (...) {
        }
    }
    Finally(const Finally &) = delete;
    Finally &operator=(const Finally &) = delete;

private:
    F FCleanup;
    int FExceptions;
};

}  // namespace frx

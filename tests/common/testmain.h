#pragma once
// Test classes of one folder register themselves and run from one main().

#include <QObject>
#include <functional>
#include <memory>

namespace testmain {
using Factory = std::function<std::unique_ptr<QObject>()>;
int add(const char *name, Factory factory);
} // namespace testmain

#define SPURWERK_TEST(Class)                                                                                \
    static const int registered_##Class = testmain::add(#Class, [] { return std::make_unique<Class>(); });

#pragma once

// The Qt Test programs of one folder share an executable, so that their
// code is compiled in a few large units and linked once; each still runs in
// a process of its own: ctest starts the executable with the program's name
// as its first argument (`zolvane-app-tests FrameTest -v2`).
class QtTestRegistry {
public:
    using Program = int (*)(int argc, char** argv);

    // Files a program under its name; the result initialises a static, so
    // that each source files its program before main runs.
    static bool Add(const char* pszName, Program program);

    // Runs the program that argv[1] names with the arguments after it, as
    // its own main would have seen them. Without a known name, lists the
    // names on standard error and returns 2.
    static int Run(int argc, char** argv);
};

// A test program with a main of its own: ZOLVANE_TEST_PROGRAM(Name) { ... }
// takes the place of int main(int argc, char** argv) { ... }.
#define ZOLVANE_TEST_PROGRAM(Name)                                                                                     \
    static int Run##Name(int argc, char** argv);                                                                       \
    [[maybe_unused]] static const bool g_b##Name##Filed = QtTestRegistry::Add(#Name, &Run##Name);                      \
    static int Run##Name(int argc, char** argv)

// The counterparts of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN,
// for sources that include <QTest>.
#define ZOLVANE_QTEST_PROGRAM(TestObject, ...)                                                                         \
    ZOLVANE_TEST_PROGRAM(TestObject)                                                                                   \
    {                                                                                                                  \
        __VA_ARGS__                                                                                                    \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
#define ZOLVANE_QTEST_MAIN(TestObject) ZOLVANE_QTEST_PROGRAM(TestObject, QTEST_MAIN_SETUP())
#define ZOLVANE_QTEST_GUILESS_MAIN(TestObject) ZOLVANE_QTEST_PROGRAM(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define ZOLVANE_QTEST_APPLESS_MAIN(TestObject) ZOLVANE_QTEST_PROGRAM(TestObject)

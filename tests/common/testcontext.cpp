/*
 * Builds the context last, from the diary, dialogs and printer before it.
 */
#include "testcontext.h"

TestContext::TestContext(bool createDiary)
    : TestDiary(createDiary)
    , ctx(std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer}))
{ }

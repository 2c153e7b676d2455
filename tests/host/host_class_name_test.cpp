#include "harness/engine_harness.h"
#include "host/host_class_name.h"

#include <gtest/gtest.h>

namespace pilo::testing {
namespace {

TEST(HostClassName, NamesThatDoNotFitTheBufferAreRefusedNotCut)
{
    struct Case {
        size_t length;
        bool accepted;
    };
    for (const Case c : {Case{1, true}, Case{98, true}, Case{99, true}, Case{100, false},
                         Case{250, false}, Case{0, false}}) {
        SCOPED_TRACE(c.length);
        recordHostClassName("com/example/Previous");
        const std::string name(c.length, 'a');
        LogCapture log;
        EXPECT_EQ(recordHostClassName(name), c.accepted);
        // A refusal leaves no name at all, not the previous one nor a prefix.
        EXPECT_EQ(hostClassName(), c.accepted ? name : std::string());
        EXPECT_EQ(log.contains("natives not registered"), !c.accepted);
    }
    clearHostClassName();
}

} // namespace
} // namespace pilo::testing

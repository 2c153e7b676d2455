#pragma once

#include "common/host_services.h"

#include <jni.h>
#include <string>
#include <vector>

namespace pilo::jni {

// The host services of an Android-style Java host: each call takes the host class that
// native init found (rememberHostClass), makes an instance of it without running a constructor and
// calls the instance method. Without a Java VM or a host class name every call does nothing. A Java
// exception thrown by the host is logged and cleared; the game goes on.
class JniHostServices : public HostServices {
public:
    void showAds(int64_t handle) override;
    void funcType(const std::string& type, const std::string& value) override;
    void showNews() override;
    void showRanking(int board) override;
    void setRanking(int board, int score) override;
    std::string className() const override;
    // The host class's static "boolean hasLeaderboard()"; a host class without one
    // has its showRanking called, as before there was a choice.
    bool hasLeaderboard() const override;
};

// The host class native init found under the recorded name, kept as a global reference
// for every later host call: by name, a thread the Java VM did not start would find only
// the system's classes, not the app's. Null forgets it.
void rememberHostClass(JNIEnv* env, jclass cls);

// Text from the game (UTF-8; the promotion link comes from the network) as a Java
// string. Malformed bytes become U+FFFD instead of reaching the VM's modified-UTF-8
// reader, which has no defined behaviour for them. Null when the VM has no memory.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
std::vector<jchar> utf8ToUtf16(const std::string& utf8);

} // namespace pilo::jni

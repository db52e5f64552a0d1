/*
 * Calls methods of one Java class from C++ through JNI, and compiles to nothing outside Android.
 * ForClass finds the class and keeps it as a global reference; NewInstance adds an object, which
 * Call needs and CallStatic doesn't. Both calls meet in Invoke, which derives the signature from
 * the arguments, converts them, and converts the result back. Java exceptions are cleared here and
 * turn into null, false or an empty value, so callers can't tell a failed call from an empty
 * answer.
 */
#include "device/JniAndroidBridge.h"

#ifdef __ANDROID__

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Few JNI functions may run while an exception is pending, so this follows each step that can
// throw, before the next real call.
bool ClearedException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

char TypeCode(AndroidType type) {
    switch (type) {
        case AndroidType::Bool:
            return 'Z';
        case AndroidType::Int:
            return 'I';
        case AndroidType::String:
            return 'L';
        case AndroidType::Void:
            break;
    }
    return 'V';
}

// A primitive's code is its whole descriptor, so 'I' gives "I"; 'L' stands only for String here.
std::string Descriptor(char code) {
    return code == 'L' ? std::string("Ljava/lang/String;") : std::string(1, code);
}

// "(ZLjava/lang/String;)V" from the arguments and the result.
std::string Signature(const std::vector<AndroidValue>& args, AndroidType result) {
    std::string signature = "(";
    for (const AndroidValue& arg : args) {
        if (std::holds_alternative<bool>(arg)) signature += 'Z';
        if (std::holds_alternative<int>(arg)) signature += 'I';
        if (std::holds_alternative<std::string>(arg)) signature += "Ljava/lang/String;";
    }
    signature += ')';
    return signature + Descriptor(TypeCode(result));
}

}  // namespace

std::unique_ptr<JniAndroidBridge> JniAndroidBridge::ForClass(JavaVM* vm, jobject activity,
                                                             std::string className) {
    JNIEnv* env = nullptr;
    if (!vm || !activity || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    // The class is looked up through the activity's own loader because FindClass on a natively
    // attached thread sees only system classes.
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getLoader =
        env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(activity, getLoader) : nullptr;
    // DeleteLocalRef is allowed with an exception pending, so it can come before the check.
    env->DeleteLocalRef(activityClass);
    if (ClearedException(env) || !loader) return nullptr;
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (ClearedException(env) || !loadClass) {
        env->DeleteLocalRef(loader);
        return nullptr;
    }
    jstring name = env->NewStringUTF(className.c_str());
    auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loader);
    if (ClearedException(env) || !found) return nullptr;
    // A local reference ends with the native call that made it; the global one keeps the class
    // valid for later calls. The bridge owns it and releases it in its destructor.
    auto global = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    return std::unique_ptr<JniAndroidBridge>(
        new JniAndroidBridge(vm, global, std::move(className)));
}

JniAndroidBridge::JniAndroidBridge(JavaVM* vm, jclass pluginClass, std::string className)
    : vm_(vm), class_(pluginClass), className_(std::move(className)) {}

JniAndroidBridge::~JniAndroidBridge() {
    if (JNIEnv* env = Env()) {
        if (instance_) env->DeleteGlobalRef(instance_);
        if (class_) env->DeleteGlobalRef(class_);
    }
}

// GetEnv fails on a thread not attached to the VM, and the environment belongs to one thread, so
// it is fetched for each use instead of being stored.
JNIEnv* JniAndroidBridge::Env() const {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return env;
}

bool JniAndroidBridge::NewInstance() {
    JNIEnv* env = Env();
    // A repeated call makes no second object and returns true if one exists.
    if (!env || instance_) return instance_ != nullptr;
    jmethodID constructor = env->GetMethodID(class_, "<init>", "()V");
    if (ClearedException(env) || !constructor) return false;
    jobject made = env->NewObject(class_, constructor);
    if (ClearedException(env) || !made) return false;
    instance_ = env->NewGlobalRef(made);
    env->DeleteLocalRef(made);
    return instance_ != nullptr;
}

AndroidValue JniAndroidBridge::CallStatic(std::string_view method,
                                          const std::vector<AndroidValue>& args,
                                          AndroidType result) {
    return Invoke(nullptr, method, args, result);
}

AndroidValue JniAndroidBridge::Call(std::string_view method, const std::vector<AndroidValue>& args,
                                    AndroidType result) {
    if (!instance_) return EmptyValue(result);
    return Invoke(instance_, method, args, result);
}

AndroidValue JniAndroidBridge::Invoke(jobject target, std::string_view method,
                                      const std::vector<AndroidValue>& args, AndroidType result) {
    JNIEnv* env = Env();
    if (!env) return EmptyValue(result);
    const std::string name(method);
    const std::string signature = Signature(args, result);
    // JNI matches the exact signature: one string argument with a Void result looks up
    // "(Ljava/lang/String;)V". A method that differs in any type isn't found, and the caller gets
    // the empty value.
    jmethodID id = target ? env->GetMethodID(class_, name.c_str(), signature.c_str())
                          : env->GetStaticMethodID(class_, name.c_str(), signature.c_str());
    if (ClearedException(env) || !id) return EmptyValue(result);

    std::vector<jvalue> values(args.size());
    // Keeps the local references made for text arguments, so they can be released after the call.
    std::vector<jstring> strings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const bool* flag = std::get_if<bool>(&args[i]))
            values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
        if (const int* number = std::get_if<int>(&args[i])) values[i].i = *number;
        if (const std::string* text = std::get_if<std::string>(&args[i])) {
            strings.push_back(env->NewStringUTF(text->c_str()));
            values[i].l = strings.back();
        }
    }
    const jvalue* a = values.empty() ? nullptr : values.data();

    AndroidValue answer = EmptyValue(result);
    // JNI has a separate call function for each result type, and the one used must agree with the
    // signature looked up above.
    switch (result) {
        case AndroidType::Void:
            target ? env->CallVoidMethodA(target, id, a)
                   : env->CallStaticVoidMethodA(class_, id, a);
            break;
        case AndroidType::Bool: {
            jboolean flag = target ? env->CallBooleanMethodA(target, id, a)
                                   : env->CallStaticBooleanMethodA(class_, id, a);
            answer = flag == JNI_TRUE;
            break;
        }
        case AndroidType::Int: {
            jint number = target ? env->CallIntMethodA(target, id, a)
                                 : env->CallStaticIntMethodA(class_, id, a);
            answer = static_cast<int>(number);
            break;
        }
        case AndroidType::String: {
            auto text = static_cast<jstring>(target ? env->CallObjectMethodA(target, id, a)
                                                    : env->CallStaticObjectMethodA(class_, id, a));
            // After an exception the returned reference is not to be used, so the text is read
            // only when none is pending.
            if (text && !env->ExceptionCheck()) {
                const char* chars = env->GetStringUTFChars(text, nullptr);
                if (chars) {
                    // The characters are copied before the release, since the pointer is invalid
                    // afterwards.
                    answer = std::string(chars);
                    env->ReleaseStringUTFChars(text, chars);
                }
            }
            if (text) env->DeleteLocalRef(text);
            break;
        }
    }
    // A method that threw leaves an undefined result, so whatever the switch stored is replaced by
    // the empty value.
    if (ClearedException(env)) answer = EmptyValue(result);
    for (jstring s : strings)
        env->DeleteLocalRef(s);
    return answer;
}

#endif  // __ANDROID__

/*
 * Answers the device language in two ways: as a name asked of Java's Locale class through JNI, and
 * as a code from SDL's list of preferred locales. The first works only on Android and gives
 * nullopt elsewhere, or as soon as one JNI step fails. Both results are values of their own, so no
 * SDL or Java memory is held after a call.
 */
#include "platform/sdl/sdl_system_language.h"

#include <SDL.h>

#ifdef __ANDROID__
#include <jni.h>
#endif

namespace homeward {

SystemLanguage SdlSystemLanguage::PlatformLanguage() const {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return SystemLanguage::Unknown;
  // SDL ends the list with an entry whose language is null, so this test also covers an empty
  // list. The code string is freed with the list and has to be read before SDL_free.
  const SystemLanguage language = locales[0].language != nullptr
                                      ? SystemLanguageFromCode(locales[0].language)
                                      : SystemLanguage::Unknown;
  SDL_free(locales);
  return language;
}

#ifdef __ANDROID__

namespace {

// Clears a pending Java exception and says whether there was one: a failed call must not leave
// an exception behind for the next one.
bool Failed(JNIEnv& env) {
  if (env.ExceptionCheck() == JNI_FALSE) return false;
  env.ExceptionClear();
  return true;
}

// Local references are freed as soon as the answer is read: SDL's thread never returns to Java.
class LocalRef {
 public:
  // A null object is accepted, so the result of a JNI call can be wrapped before Failed has looked
  // at it.
  LocalRef(JNIEnv& env, jobject object) : env_(env), object_(object) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  ~LocalRef() {
    if (object_ != nullptr) env_.DeleteLocalRef(object_);
  }
  [[nodiscard]] jobject get() const { return object_; }

 private:
  JNIEnv& env_;
  jobject object_;
};

}  // namespace

// Calls Locale.getDefault().getDisplayLanguage(Locale.US), which names the language in English
// whatever the device speaks: a phone set to German gives "German", not "Deutsch".
std::optional<std::string> SdlSystemLanguage::LocaleDisplayLanguage() const {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  if (env == nullptr) return std::nullopt;
  LocalRef localeClass(*env, env->FindClass("java/util/Locale"));
  if (Failed(*env) || localeClass.get() == nullptr) return std::nullopt;
  auto* cls = static_cast<jclass>(localeClass.get());
  jmethodID getDefault = env->GetStaticMethodID(cls, "getDefault", "()Ljava/util/Locale;");
  if (Failed(*env) || getDefault == nullptr) return std::nullopt;
  LocalRef deviceLocale(*env, env->CallStaticObjectMethod(cls, getDefault));
  if (Failed(*env) || deviceLocale.get() == nullptr) return std::nullopt;
  jfieldID usField = env->GetStaticFieldID(cls, "US", "Ljava/util/Locale;");
  if (Failed(*env) || usField == nullptr) return std::nullopt;
  LocalRef usLocale(*env, env->GetStaticObjectField(cls, usField));
  if (Failed(*env) || usLocale.get() == nullptr) return std::nullopt;
  jmethodID displayLanguage =
      env->GetMethodID(cls, "getDisplayLanguage", "(Ljava/util/Locale;)Ljava/lang/String;");
  if (Failed(*env) || displayLanguage == nullptr) return std::nullopt;
  LocalRef name(*env, env->CallObjectMethod(deviceLocale.get(), displayLanguage, usLocale.get()));
  if (Failed(*env) || name.get() == nullptr) return std::nullopt;
  auto* text = static_cast<jstring>(name.get());
  const char* utf = env->GetStringUTFChars(text, nullptr);
  if (Failed(*env) || utf == nullptr) return std::nullopt;
  // The characters belong to the Java runtime until they are released, so they are copied first.
  std::string result(utf);
  env->ReleaseStringUTFChars(text, utf);
  return result;
}

#else

std::optional<std::string> SdlSystemLanguage::LocaleDisplayLanguage() const {
  return std::nullopt;
}

#endif

}  // namespace homeward

option(CORVANE_HOST_HEADERS
  "Cross-compile against this machine's headers of Boost, Exiv2 and JNI: all compiles, but the library cannot link" OFF)

find_package(Threads REQUIRED)
find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -encoding UTF-8 -Xlint:all -XDstringConcat=inline)

if(NOT CORVANE_HOST_HEADERS)
  find_package(Boost 1.74 REQUIRED COMPONENTS regex program_options)
  find_package(exiv2 REQUIRED CONFIG)
  find_package(JNI REQUIRED COMPONENTS JVM)
  return()
endif()

# /usr/include itself would bring this machine's C library along, so a folder of links stands in for it.
set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(library boost exiv2)
  file(CREATE_LINK /usr/include/${library} ${host_headers}/${library} SYMBOLIC)
endforeach()
foreach(target Boost::headers Boost::regex Boost::program_options exiv2lib JNI::JNI)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE ${host_headers})
endforeach()

file(REAL_PATH ${Java_JAVAC_EXECUTABLE} javac)
cmake_path(GET javac PARENT_PATH jdk_bin)
target_include_directories(JNI::JNI INTERFACE ${jdk_bin}/../include ${jdk_bin}/../include/linux)
target_compile_definitions(JNI::JNI INTERFACE "JNIEXPORT=__declspec(dllexport)")

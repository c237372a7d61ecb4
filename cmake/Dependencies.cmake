# Third-party code, installed from Debian's source packages by scripts/setup.sh into
# VELUMBRA_DEPS and compiled here with the cross toolchain. Nothing of it is vendored.
set(VELUMBRA_DEPS "/var/cache/velumbra" CACHE PATH "Folder with the unpacked dependency sources")
set(TINYXML_DIR "${VELUMBRA_DEPS}/tinyxml")
set(VKD3D_DIR   "${VELUMBRA_DEPS}/vkd3d")
if(NOT EXISTS "${TINYXML_DIR}/tinyxml.cpp")
  message(FATAL_ERROR "TinyXML sources missing in ${TINYXML_DIR}: run scripts/setup.sh")
endif()

# --- TinyXML (without TIXML_USE_STL) ---------------------------------------------------------
# Two of TinyXML's definitions are replaced by the module's own (module/XmlLoader.cpp):
# - TiXmlDocument::LoadFile(const char*, TiXmlEncoding), which reads through the host's virtual
#   file system: TinyXML's definition is weakened so that ours is the one linked;
# - TiXmlElement::Parse, which bounds how deep elements nest: TinyXML's definition is renamed to
#   tinyxml_element_parse_unbounded, which ours calls, so that TiXmlElement's virtual table (in
#   tinyxml.cpp's object) reaches ours for every element of every document.
set(TINYXML_LOADFILE __ZN13TiXmlDocument8LoadFileEPKc13TiXmlEncoding)
set(TINYXML_ELEMENT_PARSE __ZN12TiXmlElement5ParseEPKcP16TiXmlParsingData13TiXmlEncoding)
add_library(tinyxml_document OBJECT ${TINYXML_DIR}/tinyxml.cpp)
add_library(tinyxml_parser OBJECT ${TINYXML_DIR}/tinyxmlparser.cpp)
add_library(tinyxml_support OBJECT ${TINYXML_DIR}/tinyxmlerror.cpp ${TINYXML_DIR}/tinystr.cpp)
foreach(t tinyxml_document tinyxml_parser tinyxml_support)
  target_compile_options(${t} PRIVATE -w)
endforeach()
set(TINYXML_PATCHED "${CMAKE_BINARY_DIR}/deps/tinyxml")
set(TINYXML_LIB "${CMAKE_BINARY_DIR}/deps/libtinyxml_patched.a")
add_custom_command(OUTPUT ${TINYXML_LIB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TINYXML_PATCHED}
  COMMAND ${CMAKE_OBJCOPY} --weaken-symbol=${TINYXML_LOADFILE}
          $<TARGET_OBJECTS:tinyxml_document> ${TINYXML_PATCHED}/tinyxml.obj
  COMMAND ${CMAKE_OBJCOPY}
          --redefine-sym ${TINYXML_ELEMENT_PARSE}=_tinyxml_element_parse_unbounded
          $<TARGET_OBJECTS:tinyxml_parser> ${TINYXML_PATCHED}/tinyxmlparser.obj
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TINYXML_LIB}
  COMMAND ${CMAKE_AR} qcs ${TINYXML_LIB} ${TINYXML_PATCHED}/tinyxml.obj
          ${TINYXML_PATCHED}/tinyxmlparser.obj $<TARGET_OBJECTS:tinyxml_support>
  DEPENDS tinyxml_document tinyxml_parser tinyxml_support $<TARGET_OBJECTS:tinyxml_document>
          $<TARGET_OBJECTS:tinyxml_parser> $<TARGET_OBJECTS:tinyxml_support>
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(tinyxml_patched DEPENDS ${TINYXML_LIB})
add_library(tinyxml STATIC IMPORTED GLOBAL)
set_target_properties(tinyxml PROPERTIES IMPORTED_LOCATION ${TINYXML_LIB})
target_include_directories(tinyxml INTERFACE ${TINYXML_DIR})
add_dependencies(tinyxml tinyxml_patched)

# --- GoogleTest ---------------------------------------------------------------------------------
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/deps/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -w)
endforeach()

# --- vkd3d-shader: the test platform's HLSL compiler (LGPL; never linked into the module) ------
set(VKD3D "${VKD3D_DIR}/libs/vkd3d")
if(EXISTS "${VKD3D}/config.h")
  find_program(BISON bison REQUIRED)
  find_program(FLEX flex REQUIRED)
  set(VKD3D_GEN ${CMAKE_BINARY_DIR}/deps/vkd3d)
  file(MAKE_DIRECTORY ${VKD3D_GEN}/wine)
  file(COPY ${VKD3D_DIR}/include/wine/list.h ${VKD3D_DIR}/include/wine/rbtree.h
       DESTINATION ${VKD3D_GEN}/wine)
  set(VKD3D_GENERATED)
  foreach(g hlsl preproc)
    add_custom_command(OUTPUT ${VKD3D_GEN}/${g}.tab.c ${VKD3D_GEN}/${g}.tab.h
      COMMAND ${BISON} --output=${VKD3D_GEN}/${g}.tab.c --defines=${VKD3D_GEN}/${g}.tab.h
              ${VKD3D}/libs/vkd3d-shader/${g}.y
      DEPENDS ${VKD3D}/libs/vkd3d-shader/${g}.y VERBATIM)
    add_custom_command(OUTPUT ${VKD3D_GEN}/${g}.yy.c
      COMMAND ${FLEX} -o ${VKD3D_GEN}/${g}.yy.c ${VKD3D}/libs/vkd3d-shader/${g}.l
      DEPENDS ${VKD3D}/libs/vkd3d-shader/${g}.l VERBATIM)
    list(APPEND VKD3D_GENERATED ${VKD3D_GEN}/${g}.tab.c ${VKD3D_GEN}/${g}.yy.c)
  endforeach()
  set(VKD3D_SOURCES)
  foreach(f debug error memory utf8)
    list(APPEND VKD3D_SOURCES ${VKD3D}/libs/vkd3d-common/${f}.c)
  endforeach()
  foreach(f checksum d3d_asm d3dbc dxbc dxil fx glsl hlsl hlsl_codegen hlsl_constant_ops ir msl
            spirv tpf vkd3d_shader_main)
    list(APPEND VKD3D_SOURCES ${VKD3D}/libs/vkd3d-shader/${f}.c)
  endforeach()
  add_library(vkd3d_shader STATIC ${VKD3D_SOURCES} ${VKD3D_GENERATED})
  target_compile_definitions(vkd3d_shader PRIVATE LIBVKD3D_SHADER_SOURCE WINE_NO_NAMELESS_EXTENSION
                             NONAMELESSUNION=)
  target_include_directories(vkd3d_shader PRIVATE ${VKD3D_GEN} ${VKD3D} ${VKD3D}/include/private
                             ${VKD3D}/libs/vkd3d-shader)
  target_include_directories(vkd3d_shader PUBLIC ${VKD3D}/include)
  set_target_properties(vkd3d_shader PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
  target_compile_options(vkd3d_shader PRIVATE -w -O2)
  set(VELUMBRA_HAVE_VKD3D ON)
else()
  message(WARNING "vkd3d sources missing in ${VKD3D_DIR}: HLSL tests will fail; run scripts/setup.sh")
endif()

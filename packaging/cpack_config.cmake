# SPDX-License-Identifier: MIT
# Read by cpack for each generator: which components go into its package, and whether in a folder.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL desktop debian)
else()
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

# Stages the sources of a hostile help file: its page names a picture outside the file by the
# picture's absolute path, and its contents file nests 100,000 entries.
# Inputs: SOURCE_DIR, STAGE_DIR.
file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")
foreach(name Sugo.hhp masik.htm kep.png nagy.png WhatTopic.txt)
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${STAGE_DIR}")
endforeach()
set(OUTSIDE_PNG "${SOURCE_DIR}/outside.png")
configure_file("${SOURCE_DIR}/Sugo.htm.in" "${STAGE_DIR}/Sugo.htm" @ONLY)
string(REPEAT "<UL><LI><OBJECT><param name=\"Name\" value=\"L\"></OBJECT>" 100000 opening)
string(REPEAT "</UL>" 100000 closing)
file(WRITE "${STAGE_DIR}/Deep.hhc" "<HTML><BODY>${opening}${closing}</BODY></HTML>")

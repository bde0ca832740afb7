# Stages the sources of a hostile help file: its page names a picture outside the file by the
# picture's absolute path, and its contents file nests 100,000 entries.
# Inputs: SOURCE_DIR, STAGE_DIR.
file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")
foreach(name Sugo.hhp masik.htm kep.png nagy.png WhatTopic.txt)
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${STAGE_DIR}")
endforeach()
# Three pictures of 4000 × 4000 pixels, each within the bound of one picture, on one page.
foreach(n 1 2 3)
    file(COPY_FILE "${SOURCE_DIR}/nagy4000.png" "${STAGE_DIR}/kep4000-${n}.png")
endforeach()
file(WRITE "${STAGE_DIR}/Kepek.htm" "<html><body><p>Képek</p><img src=\"kep4000-1.png\"><img src=\"kep4000-2.png\"><img src='kep4000-3.png'></body></html>")
# 5,000 tables nested in one another, and 25.
foreach(depth 5000 25)
    string(REPEAT "<table><tr><td>" ${depth} opening)
    string(REPEAT "</td></tr></table>" ${depth} closing)
    file(WRITE "${STAGE_DIR}/Tablak${depth}.htm" "<html><body>${opening}mély${closing}</body></html>")
endforeach()
set(OUTSIDE_PNG "${SOURCE_DIR}/outside.png")
configure_file("${SOURCE_DIR}/Sugo.htm.in" "${STAGE_DIR}/Sugo.htm" @ONLY)
string(REPEAT "<UL><LI><OBJECT><param name=\"Name\" value=\"L\"></OBJECT>" 100000 opening)
string(REPEAT "</UL>" 100000 closing)
file(WRITE "${STAGE_DIR}/Deep.hhc" "<HTML><BODY>${opening}${closing}</BODY></HTML>")

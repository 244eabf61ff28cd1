# cmake -DDATA_DIR=<data> -DGAME_DIR=<game folder> -P CopyGameData.cmake
file(MAKE_DIRECTORY ${GAME_DIR})
if(EXISTS ${DATA_DIR}/leveldata.kvl)
    file(COPY_FILE ${DATA_DIR}/leveldata.kvl ${GAME_DIR}/leveldata.kvl ONLY_IF_DIFFERENT)
endif()
if(EXISTS ${DATA_DIR}/highscores.kvh AND NOT EXISTS ${GAME_DIR}/highscores.kvh)
    file(COPY_FILE ${DATA_DIR}/highscores.kvh ${GAME_DIR}/highscores.kvh)
endif()

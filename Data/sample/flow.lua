-- The flow's frame script, called at every running frame by event 0010: the input refresh, the
-- card's polled work, then one step of what the game is doing (state): "load", "card", "movie",
-- "menu" or "match".
t0011 = { 17, "flow" }

MENU_IDLE = 90     -- frames (3 s) the menu waits for input before it starts the match itself

-- The card: read the setting once at start, write it when it changes. Each call of cardStep is one
-- poll of the job in hand (card.phase), as card work goes on over many frames.
card = { phase = "idle", want = "read" }

function cardSave()
  card.want = "write"
  if card.phase == "idle" then card.phase = "access" end
end

local function cardWrite()
  VkgCardSysWritePrepare()
  local v = 0
  if trail then v = 1 end
  VkgCardBufferWriteInt8(v)
  VkgCardSysWriteBegin(CARD, "options", 0)
end

function cardStep()
  if card.phase == "idle" then return end
  if card.phase == "access" then
    VkgCardSysSlotAccessBegin(0)
    card.phase = "accessing"
    return
  end
  VkgCardSysRefresh()
  if card.phase == "accessing" and VkgCardSysSlotAccessedChk() then
    if card.want == "read" then
      VkgCardSysReadBegin(CARD, "options")
      card.phase = "reading"
    else
      cardWrite()
      card.phase = "writing"
    end
  elseif card.phase == "reading" and VkgCardSysReadEndChk() then
    -- No save yet (a new card): the setting stays as it is.
    if VkgCardResultGet() == 0 then trail = VkgCardBufferReadInt8() ~= 0 end
    card.phase = "idle"
    card.want = "write"
  elseif card.phase == "writing" and VkgCardSysWriteEndChk() then
    card.phase = "idle"
  end
end

-- A button pressed at this frame: down now and not before.
function pressed(action)
  return VkgInputActionValCurGet(action) > 0 and VkgInputActionValChgGet(action) > 0
end

local function screenBegin()
  VkgCameraClear(CAMERA, true, true)
  VkgCameraRenderBegin(CAMERA)
end

function menuOpen()
  state = "menu"
  menuIdle = 0
  play = false
  trailCaption()
  VkgUiCurTabSet(MENU, 0)
  VkgCameraColorSet(CAMERA, 24, 40, 72, 255)
end

local steps = {}

-- The package loads in this one frame, the bar growing as each member arrives (load.lua); then the
-- progress display goes and the card is read.
function steps.load()
  VkgWorldMbrLoadEventSet(LOAD_EVENT)
  VkgWorldMbrLoad(PACKAGE)
  VkgWorldMbrLoadEventSet(0)
  VkgShellProgressDisable()
  -- The trail's globals are registered only after member 1 has loaded, so they are reached from
  -- a frame event such as this one: the emitter 014a becomes trail 0.
  VkgKivMainBallTrailInit(0, TRAIL)
  card.phase = "access"
  state = "card"
end

-- The intro waits for the setting, then plays; START skips it.
function steps.card()
  if card.phase == "idle" then
    VkgMoviePlay(MOVIE)
    state = "movie"
  end
end

function steps.movie()
  local skip = pressed(START)
  if skip then VkgMovieStop(MOVIE) end
  if skip or VkgMoviePlayDoneCheck(MOVIE) then
    menuOpen()
    return
  end
  screenBegin()
  VkgMovieRender(MOVIE)
  VkgCameraRenderEnd(CAMERA)
end

-- The menu: focus moves and presses reach menu.lua; with no input for MENU_IDLE frames the match
-- starts by itself, so a headless run with no pad ends in play.
function steps.menu()
  menuIdle = menuIdle + 1
  VkgUiEvolve(MENU)
  screenBegin()
  VkgUiRender(MENU)
  VkgCameraRenderEnd(CAMERA)
  if play or menuIdle >= MENU_IDLE then
    matchStart()
    state = "match"
  end
end

function steps.match()
  if matchFrame() then menuOpen() end
end

function f0011(event)
  VkgInputRefresh()
  cardStep()
  steps[state]()
end

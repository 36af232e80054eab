-- The frame event's pre script, called at every running frame. At 45 frames (1.5 s) it plays the
-- 250 Hz tone an octave up to the listener's right (the listener looks along +Z, so +X is its
-- left), then moves it to 200 units away; the flat play has ended by then.
t0011 = { 17, "tick" }
frames = 0

function f0011(event)
  frames = frames + 1
  if frames == 45 then
    if VkgAudioSoundValidChk(flatPlay) then
      VkgAudioSoundStop(flatPlay)
    end
    placedPlay = VkgAudioSoundPlay3d(3, 1.0, 1.0, -100.0, 0.0, 0.0)
    VkgAudioSoundPosSet(placedPlay, -200.0, 0.0, 0.0)  -- heard only after the refresh
    VkgAudioPos3dRefresh()
  end
end

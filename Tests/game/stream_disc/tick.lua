-- The frame event's pre script: steps the disc side every frame and, 30 frames (a second) in,
-- when the song has ended, plays the chain of both chunks.
t0011 = { 17, "tick" }
streamId = -1
frames = 0

function f0011(event)
  VkgAudioStreamModuleRefresh()
  frames = frames + 1
  if frames >= 30 and streamId < 0 then
    VkgAudioStreamChainListReset()
    VkgAudioStreamChainListAdd(1)
    VkgAudioStreamChainListAdd(2)
    streamId = VkgAudioStreamChainListPlay(1.0, 0.0)
  end
end

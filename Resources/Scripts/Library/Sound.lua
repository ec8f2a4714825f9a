-- Sound helpers: every sound file lies under Resources; positional sounds fade with distance.

SoundFolders = {
    Effects = "\\Resources\\Sounds\\",
    Music = "\\Resources\\MyJukeBoxes\\JukeBox0\\",
}

function SoundPath(folder, file)
    return (SoundFolders[folder] or folder) .. file
end

// A decoy: includes are found in the top folder, never beside the including shader.
#error "an include was resolved in the including shader's folder"

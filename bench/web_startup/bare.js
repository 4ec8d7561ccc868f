// Marks the bare page ready for input, as the dialog's page marks itself.
document.getElementById('only').focus();
performance.mark('dialog-ready');
